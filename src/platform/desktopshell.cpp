/*
 * Passes each request straight to Qt: a URL to the desktop's default handler, or a program with an
 * argument list to a detached process.
 */
#include "platform/desktopshell.h"

#include <QDesktopServices>
#include <QProcess>

namespace vellumo {

bool DesktopShell::open(const QUrl& target) {
    return QDesktopServices::openUrl(target);
}

bool DesktopShell::startDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingDirectory) {
    return QProcess::startDetached(program, arguments, workingDirectory);
}

} // namespace vellumo
