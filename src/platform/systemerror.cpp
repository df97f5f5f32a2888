#include "platform/systemerror.h"

#include <cerrno>

namespace vellumo {

QString systemErrorText(int error) {
    switch (error) {
    case EACCES: return QStringLiteral("没有访问权限");
    case EPERM: return QStringLiteral("操作不被允许");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("超出磁盘配额");
    case EROFS: return QStringLiteral("磁盘为只读");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR: return QStringLiteral("这是一个文件夹");
    case EEXIST: return QStringLiteral("文件已存在");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case ELOOP: return QStringLiteral("链接层数过多");
    case EIO: return QStringLiteral("磁盘读写错误");
    case EFBIG: return QStringLiteral("文件过大");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case ENOMEM: return QStringLiteral("内存不足");
    case EBUSY: return QStringLiteral("文件正被占用");
    case ETXTBSY: return QStringLiteral("程序文件正被占用");
    case ENOEXEC: return QStringLiteral("不是可运行的程序");
    case EXDEV: return QStringLiteral("不能跨磁盘移动");
    case EINVAL: return QStringLiteral("不是普通文件或参数无效");
    case EAGAIN: return QStringLiteral("资源暂时不可用");
    case 0: return QStringLiteral("原因不明");
    default: return QStringLiteral("系统错误 %1").arg(error);
    }
}

} // namespace vellumo
