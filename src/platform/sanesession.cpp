/*
 * Keeps SANE initialised while any shared_ptr to the session lives. open() returns the live
 * session from the weak pointer or calls sane_init to create one, and the destructor calls
 * sane_exit. One mutex serialises open, isActive and that sane_exit.
 */
#include "platform/sanesession.h"

#include <sane/sane.h>

#include <mutex>

namespace vellumo {

namespace {
std::mutex g_mutex;
std::weak_ptr<SaneSession> g_session;
} // namespace

SaneSession::~SaneSession() {
    std::lock_guard lock(g_mutex);
    sane_exit();
}

Result<std::shared_ptr<SaneSession>> SaneSession::open() {
    std::lock_guard lock(g_mutex);
    if (auto live = g_session.lock())
        return live;
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD)
        return Result<std::shared_ptr<SaneSession>>::failure(
            QStringLiteral("无法初始化扫描仪接口 (sane_init: %1)").arg(QString::fromUtf8(sane_strstatus(status))));
    std::shared_ptr<SaneSession> session(new SaneSession);
    g_session = session;
    return session;
}

bool SaneSession::isActive() {
    std::lock_guard lock(g_mutex);
    return !g_session.expired();
}

} // namespace vellumo
