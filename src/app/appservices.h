#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vellumo {

class Clock;
class Printer;
class Prompts;
class Pump;
class Scanner;
class Settings;
class Shell;

/// The seams the main window works through; real ones in the program, doubles in tests.
struct AppServices {
    Settings& settings;
    Prompts& prompts;
    Pump& pump;
    Clock& clock;
    Shell& shell;
    Scanner& scanner;
    Printer& printer;
    QString programDirectory;
    /// The desktop folder for the launcher; empty means the user's desktop.
    QString desktopFolder;
    /// Screen height deciding the window height; 0 means the screen the window is on.
    int screenHeight = 0;
    /// The machine's IPv4 addresses for sharing; nothing means VELLUMO_ADDRESSES or the interfaces.
    std::optional<QStringList> addresses;
};

} // namespace vellumo
