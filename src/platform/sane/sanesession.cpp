#include "platform/sane/sanesession.h"

#include "platform/tr.h"

#include <sane/sane.h>

#include <condition_variable>
#include <mutex>

namespace vellumo {

namespace {
std::mutex g_mutex;
std::condition_variable g_exited;
std::weak_ptr<SaneSession> g_session;
bool g_initialised = false;  // from sane_init until sane_exit has returned
} // namespace

SaneSession::~SaneSession() {
    std::lock_guard lock(g_mutex);
    sane_exit();
    g_initialised = false;
    g_exited.notify_all();
}

Result<std::shared_ptr<SaneSession>> SaneSession::open() {
    std::unique_lock lock(g_mutex);
    if (auto live = g_session.lock())
        return live;
    // The last holder may be a scan thread letting go right now; SANE is started again only
    // once its sane_exit is done.
    g_exited.wait(lock, [] { return !g_initialised; });
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD)
        return Result<std::shared_ptr<SaneSession>>::failure(
            Tr::tr("无法初始化扫描仪接口 (sane_init: %1)").arg(QString::fromUtf8(sane_strstatus(status))));
    g_initialised = true;
    std::shared_ptr<SaneSession> session(new SaneSession);
    g_session = session;
    return session;
}

bool SaneSession::isActive() {
    std::lock_guard lock(g_mutex);
    return !g_session.expired();
}

} // namespace vellumo
