// Joinaro, the long-image composer. Its optional arguments: a hand-off list file, --lang zh|en.
#include "composer/composersession.h"
#include "composer/windows/composerwindow.h"
#include "platform/desktopshell.h"
#include "platform/interfacelanguage.h"
#include "platform/qtpump.h"
#include "platform/systemclock.h"
#include "ui/qtprompts.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace vellumo;
    QApplication app(argc, argv);
    // Drops the program path so only the user's arguments remain.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const auto language = chooseInterfaceLanguage(arguments);
    // An unusable language choice ends the program with exit code 2 before any window is built.
    if (!language) {
        std::fprintf(stderr, "Joinaro: %s\n", qPrintable(language.error()));
        return 2;
    }
    // Removes "--lang" together with the word after it, so the first remaining argument is the
    // hand-off list.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--lang")); at >= 0)
        arguments.remove(at, 2);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installInterfaceTranslations(app, *language);

    QtPrompts prompts;
    QtPump pump;
    SystemClock clock;
    DesktopShell shell;
    // The composer lives in the program directory of vellumo and shares its "boot.ini".
    ComposerSession session({prompts, pump, clock, shell}, QCoreApplication::applicationDirPath());
    ComposerWindow window(session);
    // The prompts can be parented to the window only once it exists, and the window needs the
    // session built on the prompts.
    prompts.setParent(&window);
    // Only the first remaining argument is used; any further ones are ignored.
    if (!arguments.isEmpty())
        session.addHandOffList(arguments.front());
    window.show();
    return QApplication::exec();
}
