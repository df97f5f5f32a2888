#pragma once

#include "app/appservices.h"
#include "app/mainmenubar.h"
#include "app/mainwindow.h"
#include "platform/qtpump.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/fakescanner.h"
#include "support/scriptedprompts.h"

#include <memory>
#include <optional>

namespace vellumo::test {

/// What a main window runs on in a test besides its scanner and pump: a private program
/// directory with its settings, scripted prompts, a fixed clock and a recording shell and printer.
/// A fixture keeps its window after its scanner and pump, so the window goes first.
struct WindowDoubles {
    TempHome home;
    Settings settings{home.program()};
    ScriptedPrompts prompts;
    FixedClock clock;
    RecordingShell shell;
    RecordingPrinter printer;

    /// The window's services over these doubles; no addresses means the machine's own.
    AppServices services(Pump& pump, Scanner& scanner, std::optional<QStringList> addresses = std::nullopt,
                         int screenHeight = 1000) {
        return AppServices{settings,       prompts,        pump,         clock,  shell, scanner, printer,
                           home.program(), home.desktop(), screenHeight, std::move(addresses)};
    }
};

/// A main window on a fake scanner. Its sharing address is its own loopback one, away from the
/// sharing tests' hosts.
struct MainWindowFixture : WindowDoubles {
    QtPump pump;
    FakeScanner scanner;
    std::unique_ptr<MainWindow> window;

    MainWindow& open(int screenHeight = 1000) {
        window = std::make_unique<MainWindow>(
            services(pump, scanner, QStringList{QStringLiteral("127.0.5.1")}, screenHeight));
        return *window;
    }
    PageDocument& document() { return window->document(); }
    MainMenuBar& menus() { return window->menus(); }
    MainToolbar& toolbar() { return window->toolbar(); }
    ImageToolbar& imageTools() { return window->imageTools(); }
    DevicePanel& devices() { return window->devices(); }
    SavePanel& savePanel() { return window->savePanel(); }
    PreviewPane& preview() { return window->preview(); }
    BrightnessPanel& brightness() { return window->brightness(); }
    PromotionPanel& promotion() { return window->promotion(); }
};

} // namespace vellumo::test
