#pragma once

#include "app/appservices.h"
#include "app/appstate.h"
#include "app/mainwindowui.h"
#include "document/debuglog.h"

#include <QMainWindow>

namespace vellumo {

/// What the main window's handlers share: the seams, the controls and the in-memory state.
struct MainContext {
    AppServices services;
    QMainWindow* window = nullptr;
    MainMenus menus;
    MainWindowUi ui;
    AppState state;
    DebugLog debugLog;

    /// The save folder as the user sees it in "保存位置：".
    QString saveFolder() const;
};

} // namespace vellumo
