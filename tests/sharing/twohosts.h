#pragma once

#include "app/mainwindow.h"
#include "platform/qtpump.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/fakescanner.h"
#include "support/scopedenv.h"
#include "support/scriptedprompts.h"

#include <QComboBox>
#include <memory>

namespace vellumo::test {

/// One machine of a sharing test: a main window on its own loopback addresses and program folder.
struct Machine {
    Machine(const QStringList& addresses, const QString& settingsText, std::unique_ptr<Scanner> used, QtPump& pump)
        : scanner(std::move(used)) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n") + settingsText);
        window = std::make_unique<MainWindow>(AppServices{settings, prompts, pump, clock, shell, *this->scanner,
                                                          printer, home.program(), home.desktop(), 1000, addresses});
    }
    FakeScanner& fake() { return static_cast<FakeScanner&>(*scanner); }
    QComboBox* deviceList() { return window->devices().deviceList(); }
    /// Chooses the device-list entry of this value; false when there is none.
    bool choose(int value) {
        const int at = deviceList()->findData(value);
        deviceList()->setCurrentIndex(at);
        return at >= 0;
    }

    TempHome home;
    Settings settings{home.program()};
    ScriptedPrompts prompts;
    FixedClock clock;
    RecordingShell shell;
    RecordingPrinter printer;
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<MainWindow> window;
};

inline std::unique_ptr<FakeScanner> fakeScanner(const QString& source) {
    auto scanner = std::make_unique<FakeScanner>();
    scanner->sources = {source};
    return scanner;
}

} // namespace vellumo::test
