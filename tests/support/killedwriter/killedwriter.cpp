// A writer for the kill tests: saves pages or writes a setting over and over, through the
// program's own save routine and settings file, until the test kills it.
//   killed_writer save <program directory> <save folder> <format position>
//   killed_writer setting <program directory> <key>
// It prints "ready" once the first write is about to start, so the kill lands among writes.
#include "collection/filenaming.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "document/pagedocument.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

using namespace vellumo;

namespace {

/// A page with detail everywhere, so that encoding it takes a while and every byte counts.
QImage detailedPage() {
    QImage image(1240, 1754, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y / 13) & 0xff);
    }
    return image;
}

void announce() {
    std::puts("ready");
    std::fflush(stdout);
}

int savePages(const QString& program, const QString& folder, int format) {
    Settings settings(program);
    test::FixedClock clock;
    test::ScriptedPrompts prompts;
    test::RecordingShell shell;
    PageDocument document(program, clock);
    ScanList list;
    NamingState naming;
    SaveControls controls;
    controls.folder = folder;
    controls.format = format;
    SaveRoutine routine({settings, clock, prompts, shell}, list, document, naming, program,
                        [&controls] { return controls; });
    const QImage page = detailedPage();
    announce();
    for (;;) {
        if (!routine.automaticSave(page, true))
            return 3;
    }
}

int writeSetting(const QString& program, const QString& key) {
    Settings settings(program);
    announce();
    for (int round = 1;; ++round)
        settings.write(key, QStringLiteral("新值%1").arg(round));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("save"))
        return savePages(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("setting"))
        return writeSetting(args[2], args[3]);
    std::fputs("usage: killed_writer save <program> <folder> <format> | setting <program> <key>\n", stderr);
    return 2;
}
