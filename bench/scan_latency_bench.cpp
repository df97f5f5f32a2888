// From pressing "普通扫描" to the JPEG on disk, in a running main window on the demo scanner:
// A4, 300 dpi, colour, automatic save as JPG at quality 80. Each line "go" on standard input
// presses once and answers "ms <milliseconds>" when the page is listed (its file is complete and
// named by then); bench/scan_latency.sh sets each press against scanimage and cjpeg in turn.
#include "app/saveworkflow.h"
#include "collection/scanlist.h"
#include "demowindow.h"
#include "imaging/pagememory.h"
#include "platform/sane/demoscanner.h"

#include <QApplication>
#include <QElapsedTimer>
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
    bench::DemoWindow demo(QStringLiteral("分辨率=300\r\n"));
    MainWindow& window = *demo.window;
    bench::SilentPrompts& prompts = demo.prompts;
    ScanList& list = window.saving().list();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "go")
            continue;
        const int before = list.count();
        const qint64 ns = demo.scanUntilListed();
        if (ns < 0 || !list.pathAt(before).endsWith(QLatin1String(".jpg"))) {
            std::fprintf(stderr, "no JPEG was saved (%d messages)\n", prompts.messages);
            return 1;
        }
        std::printf("ms %.1f\n", ns / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
