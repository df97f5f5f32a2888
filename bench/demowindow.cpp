/*
 * Builds a MainWindow wired to the silent benchmark collaborators inside a temporary home, writing
 * its settings file before Settings reads it. It then times one plain scan until the page appears
 * in the list. The constructor relies on declaration order: first the temporary folder, then the
 * settings read from the file it holds, then the window built from every collaborator.
 */
#include "demowindow.h"

#include "app/saveworkflow.h"
#include "app/scanworkflow.h"
#include "collection/scanlist.h"
#include "settings/gbk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace vellumo::bench {

namespace {

/// Writes the settings file before the settings read it; returns the program folder.
QString prepared(const QString& home, const QString& settings) {
    const QString folder = home + QStringLiteral("/saved");
    QDir().mkpath(folder);
    QFile ini(home + QStringLiteral("/boot.ini"));
    // If the file can't be opened, nothing is written and the settings start with no file. The
    // caller's lines go in before the save-folder line.
    if (ini.open(QIODevice::WriteOnly))
        ini.write(gbk::encode(QStringLiteral("[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n偏小=1\r\n提示界面=0\r\n自动保存=1\r\n"
                                             "图片格式=0\r\nJPG质量=8\r\n色彩模式=0\r\n")
                              + settings + QStringLiteral("保存目录=%1\r\n").arg(folder)));
    return home;
}

} // namespace

DemoWindow::DemoWindow(const QString& settingLines)
    : settings(prepared(m_home.path(), settingLines)),
      window(std::make_unique<MainWindow>(AppServices{settings, prompts, pump, clock, shell, scanner, printer,
                                                      home(), home() + QStringLiteral("/Desktop"), 1000,
                                                      QStringList{}})) {
    window->scanning().refresh();
}

qint64 DemoWindow::scanUntilListed() {
    ScanList& list = window->saving().list();
    const int before = list.count();
    // Sleeping until something happens, not polling: the page's encoders need every core.
    QEventLoop loop;
    QObject::connect(&list, &ScanList::appended, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    window->pressMainButton(MainButton::PlainScan);
    // The press may already have listed the page, and waiting then would only end at the
    // one-minute timer.
    if (list.count() == before)
        loop.exec();
    return list.count() > before ? timer.nsecsElapsed() : -1;
}

} // namespace vellumo::bench
