#pragma once

namespace vellumo {

struct MainContext;

/// Restores every control, check item and in-memory value from the settings file, in the
/// order the main window relies on, and makes the first-run offers. Runs once, before the
/// controls' handlers are connected, so restoring writes nothing back.
void restoreMainWindow(MainContext& context);

} // namespace vellumo
