#include "app/application.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "platform/desktopshell.h"
#include "platform/folders.h"
#include "platform/qtprompts.h"
#include "platform/qtpump.h"
#include "platform/settings.h"
#include "platform/systemclock.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace vellumo {

namespace {

// Standard buttons read "确定" and "取消" through Qt's own translations.
void loadChineseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadChineseTranslations(app);

    const QString programFolder = programDirectory();
    Settings settings(programFolder);
    QtPrompts prompts;
    QtPump pump;
    SystemClock clock;
    DesktopShell shell;
    MainWindow window(AppServices{settings, prompts, pump, clock, shell, programFolder});
    prompts.setParent(&window);
    window.show();
    return QApplication::exec();
}

} // namespace vellumo
