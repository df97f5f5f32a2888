#pragma once

namespace vellumo {

struct MainContext;

/// Connects the save-folder, format, quality and pixel-size controls to their settings.
void connectOutputControls(MainContext& context);

} // namespace vellumo
