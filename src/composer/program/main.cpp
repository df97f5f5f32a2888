// Joinaro, the long-image composer. Its one optional argument is a hand-off list file.
#include "composer/composersession.h"
#include "composer/windows/composerwindow.h"
#include "platform/desktopshell.h"
#include "platform/qtpump.h"
#include "platform/systemclock.h"
#include "ui/chinesetranslations.h"
#include "ui/qtprompts.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    using namespace vellumo;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadChineseTranslations(app);

    QtPrompts prompts;
    QtPump pump;
    SystemClock clock;
    DesktopShell shell;
    // The composer lives in the program directory of vellumo and shares its "boot.ini".
    ComposerSession session({prompts, pump, clock, shell}, QCoreApplication::applicationDirPath());
    ComposerWindow window(session);
    prompts.setParent(&window);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        session.addHandOffList(arguments.at(1));
    window.show();
    return QApplication::exec();
}
