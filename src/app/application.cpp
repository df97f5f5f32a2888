/*
 * Starts the program. It reads the command-line options, switches SANE to the demo scanner when
 * asked and picks the interface language, then creates the toolkit with the Fusion style and
 * translations. It clears temporaries left in the program folder and in any set save folder,
 * builds the services the main window works through, shows the window and starts its update check.
 * Then it runs the event loop, which two options can end early.
 */
#include "app/application.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "platform/desktopshell.h"
#include "platform/folders.h"
#include "platform/interfacelanguage.h"
#include "ui/qtprompts.h"
#include "ui/scanneroptionsdialog.h"
#include "ui/qtprinter.h"
#include "platform/qtpump.h"
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "settings/settings.h"
#include "settings/settingkeys.h"
#include "platform/staletemporaries.h"
#include "platform/systemclock.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace vellumo {

int runApplication(int argc, char** argv) {
    // SANE reads its configuration folder once, so the demo scanner is chosen before anything else.
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (arguments.contains(QStringLiteral("--demo-scanner"))) {
        const auto demo = useDemoScanner();
        if (!demo) {
            std::fprintf(stderr, "vellumo: %s\n", qPrintable(demo.error()));
            return 2;
        }
    }
    // Chosen before the QApplication exists. As with the demo scanner, a failure prints the reason
    // and returns 2.
    const auto language = chooseInterfaceLanguage(arguments);
    if (!language) {
        std::fprintf(stderr, "vellumo: %s\n", qPrintable(language.error()));
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installInterfaceTranslations(app, *language);

    const QString programFolder = programDirectory();
    removeStaleTemporariesOnce(programFolder); // what a killed run left behind
    Settings settings(programFolder);
    if (const QString saveFolder = settings.text(keys::kSaveFolder); !saveFolder.isEmpty())
        removeStaleTemporariesOnce(saveFolder);
    QtPrompts prompts;
    QtPump pump;
    SystemClock clock;
    DesktopShell shell;
    SaneScanner scanner(scannerOptionsForm());
    QtPrinter printer;
    // The services are locals declared before the window, so they are destroyed after it.
    MainWindow window(AppServices{settings, prompts, pump, clock, shell, scanner, printer, programFolder});
    prompts.setParent(&window);
    window.show();
    window.startUpdateCheck();
    // Start-up benchmarks measure the time to a shown window and leave.
    if (arguments.contains(QStringLiteral("--exit-when-shown")))
        QTimer::singleShot(0, &app, &QApplication::quit);
    // The package's store screenshot: the main window once it has settled.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot")); at >= 0 && at + 1 < arguments.size())
        QTimer::singleShot(1500, &window, [&window, path = arguments.at(at + 1)] {
            QApplication::exit(window.grab().save(path) ? 0 : 1);
        });
    return QApplication::exec();
}

} // namespace vellumo
