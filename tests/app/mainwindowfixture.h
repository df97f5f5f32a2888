#pragma once

#include "app/mainmenubar.h"
#include "app/mainwindow.h"
#include "platform/qtpump.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/fakescanner.h"
#include "support/scriptedprompts.h"

#include <memory>

namespace vellumo::test {

/// A main window over a private program directory, scripted prompts and a fixed clock. Its
/// sharing address is its own loopback one, away from the sharing tests' hosts.
struct MainWindowFixture {
    TempHome home;
    Settings settings{home.program()};
    ScriptedPrompts prompts;
    QtPump pump;
    FixedClock clock;
    RecordingShell shell;
    FakeScanner scanner;
    RecordingPrinter printer;
    std::unique_ptr<MainWindow> window;

    MainWindow& open(int screenHeight = 1000) {
        window = std::make_unique<MainWindow>(
            AppServices{settings, prompts, pump, clock, shell, scanner, printer, home.program(), home.desktop(), screenHeight,
                        QStringList{QStringLiteral("127.0.5.1")}});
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
