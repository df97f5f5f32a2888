#include "platform/atomicfile.h"

#include "platform/pathtext.h"

#include <QSaveFile>

namespace vellumo {

namespace {

QString reason(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::OpenError: return QStringLiteral("无法在该位置创建文件");
    case QFileDevice::WriteError: return QStringLiteral("写入中断，磁盘可能已满");
    case QFileDevice::RenameError: return QStringLiteral("无法替换原有文件");
    case QFileDevice::PermissionsError: return QStringLiteral("没有写入权限");
    default: return QStringLiteral("写入失败");
    }
}

} // namespace

Status writeFileAtomically(const QString& path, const QByteArray& bytes) {
    if (Status named = checkNoNul(path, QStringLiteral("文件路径")); !named)
        return named;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    // Destroying the unfinished file removes its temporary file.
    return Status::failure(QStringLiteral("无法写入文件 %1（%2）").arg(path, reason(file.error())));
}

} // namespace vellumo
