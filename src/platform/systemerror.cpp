/*
 * Maps the error numbers of failed system calls to texts translated through the shared Tr context.
 */
#include "platform/systemerror.h"

#include "platform/tr.h"

#include <cerrno>

namespace vellumo {

QString systemErrorText(int error) {
    switch (error) {
    case EACCES: return Tr::tr("没有访问权限");
    case EPERM: return Tr::tr("操作不被允许");
    case ENOSPC: return Tr::tr("磁盘空间不足");
    case EDQUOT: return Tr::tr("超出磁盘配额");
    case EROFS: return Tr::tr("磁盘为只读");
    case ENOENT: return Tr::tr("文件或文件夹不存在");
    case ENOTDIR: return Tr::tr("路径中有一项不是文件夹");
    case EISDIR: return Tr::tr("这是一个文件夹");
    case EEXIST: return Tr::tr("文件已存在");
    case ENAMETOOLONG: return Tr::tr("文件名过长");
    case ELOOP: return Tr::tr("链接层数过多");
    case EIO: return Tr::tr("磁盘读写错误");
    case EFBIG: return Tr::tr("文件过大");
    // The per-process and the system-wide open-file limits give the same text.
    case EMFILE:
    case ENFILE: return Tr::tr("打开的文件过多");
    case ENOMEM: return Tr::tr("内存不足");
    case EBUSY: return Tr::tr("文件正被占用");
    case ETXTBSY: return Tr::tr("程序文件正被占用");
    case ENOEXEC: return Tr::tr("不是可运行的程序");
    case EXDEV: return Tr::tr("不能跨磁盘移动");
    case EINVAL: return Tr::tr("不是普通文件或参数无效");
    case EAGAIN: return Tr::tr("资源暂时不可用");
    // Zero carries no reason, so it gets its own text rather than the numbered fallback.
    case 0: return Tr::tr("原因不明");
    // Any other number is kept in the text, e.g. 71 appears in place of %1.
    default: return Tr::tr("系统错误 %1").arg(error);
    }
}

} // namespace vellumo
