/*
 * Locates the demo scanner's SANE configuration, preferring the copy beside the executable over
 * the path built in as VELLUMO_SANE_DEMO_SOURCE, and points SANE_CONFIG_DIR at it while SANE is
 * not yet up.
 */
#include "platform/sane/demoscanner.h"

#include "platform/sane/sanesession.h"
#include "platform/tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vellumo {

namespace {

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication the executable's folder comes from resolving /proc/self/exe.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// A folder qualifies only when both dll.conf and test.conf exist in it.
bool isDemoFolder(const QString& folder) {
    return QFile::exists(folder + QStringLiteral("/dll.conf")) && QFile::exists(folder + QStringLiteral("/test.conf"));
}

} // namespace

QString demoScannerFolder() {
    const QString installed = executableFolder() + QStringLiteral("/sane-demo");
    if (isDemoFolder(installed))
        return QDir(installed).canonicalPath();
    const QString source = QStringLiteral(VELLUMO_SANE_DEMO_SOURCE);
    if (isDemoFolder(source))
        return QDir(source).canonicalPath();
    return {};
}

Result<QString> useDemoScanner() {
    // Refused once a session is active, since the variable only matters before SANE's first
    // initialisation.
    if (SaneSession::isActive())
        return Result<QString>::failure(
            Tr::tr("扫描仪接口已初始化，无法再切换到演示扫描仪 (SANE already initialised)"));
    const QString folder = demoScannerFolder();
    if (folder.isEmpty())
        return Result<QString>::failure(Tr::tr("找不到演示扫描仪的配置文件夹 sane-demo (demo scanner folder missing)"));
    // Encoded with the local file-name encoding and with no trailing ":".
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder));
    return folder;
}

} // namespace vellumo
