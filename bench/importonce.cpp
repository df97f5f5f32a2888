// One import as a whole process, for bench/import_compare.sh:
//   importonce make <pages> <file.pdf>   writes a PDF of A4 300-dpi JPEG pages
//   importonce import <file.pdf> <folder> imports every page into the folder as the program
//                                        does (worker-thread reading, the save routine's naming)
#include "benchsupport.h"
#include "collection/importrun.h"
#include "collection/pdfwriter.h"
#include "collection/saveroutine.h"
#include "collection/filenaming.h"
#include "collection/scanlist.h"
#include "document/pagedocument.h"
#include "platform/systemclock.h"
#include "settings/settings.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace vellumo;

namespace {

// The JPEGs are temporary and are removed with dir after the PDF is written. Seed i + 1 gives each
// page different content. The exit code is 0 only when writePdf returns an empty result.
int make(int pages, const QString& pdf) {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < pages; ++i) {
        const QString file = dir.filePath(QStringLiteral("page%1.jpg").arg(i));
        if (!bench::documentPage(2480, 3508, quint32(i + 1)).save(file, "JPG", 80))
            return 1;
        files << file;
    }
    return writePdf(files, pdf, dir.path()).isEmpty() ? 0 : 1;
}

// Everything the save routine needs lives in a temporary program folder; only the saved pages go
// into folder.
int import(const QString& pdf, const QString& folder) {
    QTemporaryDir program;
    Settings settings(program.path());
    SystemClock clock;
    bench::SilentPrompts prompts;
    bench::NoShell shell;
    ScanList list;
    PageDocument document(program.path(), clock);
    NamingState naming;
    SaveRoutine routine({settings, clock, prompts, shell}, list, document, naming, program.path(),
                        [&] { return SaveControls{folder, 0, 10, {}, {}}; });
    ImportRun run({pdf});
    QObject::connect(&run, &ImportRun::pageRead, [&](const ImportedPage& page) {
        // A page that comes with JPEG bytes is saved as it is. Any other page is turned into a
        // picture first, and one that yields none is skipped. Save results are ignored.
        if (!page.jpeg().isEmpty())
            (void)routine.saveJpegBytes(page.jpeg());
        else if (auto picture = pagePicture(page))
            routine.savePictures({*picture}, [](PicturesSaved) {});
    });
    // Quitting on finished lets exec return once the run ends.
    QObject::connect(&run, &ImportRun::finished, qApp, &QCoreApplication::quit);
    run.start();
    QCoreApplication::exec();
    // Success needs no prompt message during the import and at least one page listed.
    return prompts.messages == 0 && list.count() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A page count that isn't a number reads as 0.
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2].toInt(), args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("import"))
        return import(args[2], args[3]);
    // Wrong usage exits with 2, apart from the 1 of a failed step.
    std::fprintf(stderr, "usage: importonce make <pages> <file.pdf> | import <file.pdf> <folder>\n");
    return 2;
}
