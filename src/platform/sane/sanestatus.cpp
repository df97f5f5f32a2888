/*
 * Turns a SANE status code into a message for the user: statuses a user can act on get a fixed,
 * translated text, and every other status falls back to a generic failure text. It also supplies
 * the message for a device that stopped answering in the middle of a scan.
 */
#include "platform/sane/sanestatus.h"

#include "platform/scanner.h"
#include "platform/tr.h"

#include <sane/sane.h>

namespace vellumo {

QString saneStatusMessage(int status) {
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY: return Tr::tr("扫描仪正忙，请稍后再试 (device busy)");
    case SANE_STATUS_JAMMED: return Tr::tr("扫描仪卡纸，请取出卡住的纸张后重试 (paper jam)");
    case SANE_STATUS_COVER_OPEN: return Tr::tr("扫描仪盖板已打开，请合上后重试 (cover open)");
    case SANE_STATUS_NO_DOCS: return Tr::tr(kFeederEmpty);
    case SANE_STATUS_IO_ERROR: return Tr::tr("扫描仪通信错误，请检查连接 (I/O error)");
    case SANE_STATUS_NO_MEM: return Tr::tr("内存不足，无法完成扫描 (out of memory)");
    case SANE_STATUS_ACCESS_DENIED: return Tr::tr("没有使用扫描仪的权限 (access denied)");
    case SANE_STATUS_INVAL: return Tr::tr("扫描仪不接受当前的扫描设置 (invalid argument)");
    case SANE_STATUS_UNSUPPORTED: return Tr::tr("扫描仪不支持此操作 (unsupported)");
    case SANE_STATUS_CANCELLED: return Tr::tr("扫描已被取消 (cancelled)");
    // Any status not listed above, including SANE_STATUS_GOOD and EOF, ends here, with SANE's own
    // status word inside the generic text.
    default:
        return Tr::tr("扫描失败 (%1)").arg(QString::fromUtf8(sane_strstatus(SANE_Status(status))));
    }
}

QString saneNotRespondingMessage() {
    return Tr::tr("扫描仪没有响应，设备可能已断开，请检查连接后重新扫描 (device not responding)");
}

} // namespace vellumo
