// From pressing "普通扫描" to the JPEG on disk, in a running main window on the demo scanner:
// A4, 300 dpi, colour, automatic save as JPG at quality 80. Each line "go" on standard input
// presses once and answers "ms <milliseconds>" when the page is listed (its file is complete and
// named by then); bench/scan_latency.sh sets each press against scanimage and cjpeg in turn.
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "app/saveworkflow.h"
#include "app/scanworkflow.h"
#include "benchsupport.h"
#include "collection/scanlist.h"
#include "imaging/pagememory.h"
#include "platform/qtpump.h"
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "platform/systemclock.h"
#include "settings/gbk.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

using namespace vellumo;

int main(int argc, char** argv) {
    keepPageMemory();
    if (!useDemoScanner()) {
        std::fprintf(stderr, "no demo scanner folder\n");
        return 1;
    }
    QApplication app(argc, argv);
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    {
        QFile ini(home.path() + QStringLiteral("/boot.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(gbk::encode(QStringLiteral("[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n偏小=1\r\n提示界面=0\r\n自动保存=1\r\n"
                                             "图片格式=0\r\nJPG质量=8\r\n色彩模式=0\r\n分辨率=300\r\n保存目录=%1\r\n")
                                  .arg(folder)));
    }
    Settings settings(home.path());
    bench::SilentPrompts prompts;
    bench::NoPrinter printer;
    bench::NoShell shell;
    QtPump pump;
    SystemClock clock;
    SaneScanner scanner;
    MainWindow window(AppServices{settings, prompts, pump, clock, shell, scanner, printer, home.path(),
                                  home.path() + QStringLiteral("/Desktop"), 1000, QStringList{}});
    window.scanning().refresh();
    ScanList& list = window.saving().list();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "go")
            continue;
        const int before = list.count();
        QElapsedTimer timer;
        timer.start();
        window.pressMainButton(MainButton::PlainScan);
        while (list.count() == before && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (list.count() == before || !list.pathAt(before).endsWith(QLatin1String(".jpg"))) {
            std::fprintf(stderr, "no JPEG was saved (%d messages)\n", prompts.messages);
            return 1;
        }
        std::printf("ms %.1f\n", timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
