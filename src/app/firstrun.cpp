/*
 * Writes a freedesktop launcher for the running program and offers to create it once.
 * offerDesktopShortcut gives up when a marker is already stored under kShortcutOffered or the
 * launcher file already exists. Otherwise it stores the marker, asks the user, and on a yes
 * creates the desktop folder and calls writeDesktopLauncher. writeDesktopLauncher escapes the
 * program path for the Exec line, writes the entry atomically and then adds the owner run bits.
 * showOneTimeNotice only shows its message; whether it has been shown before is decided elsewhere.
 */
#include "app/firstrun.h"

#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "settings/setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vellumo {

namespace {

// The launcher's file name inside the desktop folder; if a file of this name already exists, no
// offer is made.
const QString kLauncherName = QStringLiteral("Vellumo.desktop");

/// Quoting of an Exec argument as the desktop entry format asks for.
QString quotedExec(const QString& path) {
    // The loop starts with the backslash, so backslashes added for the later characters are not
    // doubled again; for example a$b becomes a\$b, not a\\$b.
    QString quoted = path;
    for (const QString& special : {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
        quoted.replace(special, QStringLiteral("\\") + special);
    // A single % would open a field code in an Exec value, so it is doubled; for example 50%off
    // becomes 50%%off.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // The result is wrapped in double quotes, so a path containing spaces stays one argument.
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

/// Desktop entry values are single lines.
QString entryValue(QString value) {
    // Turning CR and LF into spaces keeps a value from starting a new key line in the entry.
    return value.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

bool writeDesktopLauncher(const QString& launcherPath, const QString& executable) {
    // Both markers are filled by the two-argument arg in one pass, so a "%2" inside the quoted
    // program path is not replaced again; Path is the program's folder and is not quoted.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.0\n"
                                        "Name=Vellumo\n"
                                        "Comment=Vellumo 扫描仪助手\n"
                                        "Exec=%1\n"
                                        "Path=%2\n"
                                        "Terminal=false\n"
                                        "Categories=Graphics;Scanning;\n")
                             .arg(entryValue(quotedExec(executable)), entryValue(QFileInfo(executable).absolutePath()));
    // If the write fails, the permissions are left untouched and false is returned.
    if (!writeFileAtomically(launcherPath, text.toUtf8()))
        return false;
    // Desktops start only launchers that carry the run bit.
    return QFile::setPermissions(launcherPath, QFile::permissions(launcherPath) | QFileDevice::ExeOwner |
                                                   QFileDevice::ExeUser);
}

bool offerDesktopShortcut(Settings& settings, Prompts& prompts, const QString& desktopFolderOverride) {
    TextSetting offered(settings, keys::kShortcutOffered);
    // An empty override means the user's desktop folder.
    const QString desktop = desktopFolderOverride.isEmpty() ? desktopFolder() : desktopFolderOverride;
    const QString launcher = inFolder(desktop, kLauncherName);
    // Any non-empty stored value counts as already offered, including the "0" set below.
    if (!offered.value().isEmpty() || QFileInfo::exists(launcher))
        return false;
    // The marker is stored before the question, so a declined, failed or interrupted offer is not
    // repeated at the next start.
    offered.set(QStringLiteral("0"));
    prompts.beep();
    if (prompts.confirm(Tr::tr("是否为 【Vellumo】 创建桌面快捷方式？"), PromptIcon::Information)) {
        // The program path is rebuilt from the application folder and the executable's file name.
        const QString executable = inFolder(QCoreApplication::applicationDirPath(),
                                            QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // Because of the short-circuit, the launcher is not written when the folder cannot be
        // created; both failures show the same error.
        if (!QDir().mkpath(desktop) || !writeDesktopLauncher(launcher, executable))
            prompts.message(Tr::tr("创建桌面快捷方式失败"), PromptIcon::Error);
    }
    // True means the question was asked now, whatever the answer or outcome.
    return true;
}

void showOneTimeNotice(Prompts& prompts) {
    prompts.message(
        Tr::tr("感谢您使用 Vellumo！\n\n本版本新增局域网扫描仪共享功能：可以把本机的扫描仪共享给局域网内的其他电脑，"
                       "也可以使用其他电脑共享的扫描仪。该功能目前仍处于测试阶段，如遇问题欢迎反馈。"),
        PromptIcon::Information);
}

} // namespace vellumo
