#pragma once

#include <QString>

namespace vellumo {

class Prompts;
class Settings;

/// The freedesktop launcher for `executable`; false when it cannot be written.
bool writeDesktopLauncher(const QString& launcherPath, const QString& executable);

/// Offers a desktop launcher once per settings file; true when it was offered now. An empty
/// `desktopFolder` means the user's desktop.
bool offerDesktopShortcut(Settings& settings, Prompts& prompts, const QString& desktopFolder);
/// The one-time notice about scanner sharing.
void showOneTimeNotice(Prompts& prompts);

} // namespace vellumo
