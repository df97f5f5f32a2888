#pragma once

#include <QString>

namespace vellumo {

struct MainContext;

/// The freedesktop launcher for `executable`; false when it cannot be written.
bool writeDesktopLauncher(const QString& launcherPath, const QString& executable);

/// Offers a desktop launcher once per settings file, then shows the vendor notice.
void offerDesktopShortcut(MainContext& context);
/// The one-time notice about scanner sharing.
void showOneTimeNotice(MainContext& context);

} // namespace vellumo
