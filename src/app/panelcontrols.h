#pragma once

namespace vellumo {

struct MainContext;

/// Connects the brightness panel's stored controls and the promotion toggle label.
void connectPanelControls(MainContext& context);

} // namespace vellumo
