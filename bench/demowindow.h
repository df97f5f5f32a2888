#pragma once

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "platform/qtpump.h"
#include "platform/sane/sanescanner.h"
#include "platform/systemclock.h"
#include "settings/settings.h"

#include <QTemporaryDir>
#include <memory>

/// The main window the whole-application benchmarks drive: on the demo scanner, in a fresh
/// program folder, with collaborators that say nothing.
namespace vellumo::bench {

class DemoWindow {
public:
    /// Call with the application made and the demo scanner in use. The settings file holds the
    /// first-start answers, "自动保存=1", "提示界面=0", JPG at quality 80 in colour, `settingLines`
    /// ("key=value\r\n" each) and the save folder `folder()`.
    explicit DemoWindow(const QString& settingLines);

    QString home() const { return m_home.path(); }
    /// The save folder, made.
    QString folder() const { return home() + QStringLiteral("/saved"); }
    /// Presses "普通扫描" and waits in an event loop, as the application's own waits, until the
    /// page is listed: nanoseconds from the press, or -1 when nothing was listed within a minute.
    qint64 scanUntilListed();

private:
    QTemporaryDir m_home; // first: everything below lives in it

public:
    Settings settings;
    SilentPrompts prompts;
    NoPrinter printer;
    NoShell shell;
    QtPump pump;
    SystemClock clock;
    SaneScanner scanner;
    /// Made with the devices listed.
    std::unique_ptr<MainWindow> window;
};

} // namespace vellumo::bench
