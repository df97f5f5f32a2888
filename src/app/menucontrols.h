#pragma once

#include "app/appstate.h"

namespace vellumo {

struct MainContext;

/// Connects the menu items and pop-up menu items to their settings and actions.
void connectMenuControls(MainContext& context);

/// Ticks "证件复印" or "证件扫描", captions main toolbar button 2 and keeps the sub-mode.
void chooseIdSubMode(MainContext& context, IdSubMode mode);

/// The vendor's notice of the menu item "声明".
void showVendorNotice(MainContext& context);

} // namespace vellumo
