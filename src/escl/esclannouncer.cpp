/*
 * Publishes the scanner as an eSCL service ("_uscan._tcp") through Avahi, run on a threaded poll.
 * announce creates the poll and the client; once the client is running, publish creates the entry
 * group, adds the service with its TXT entries on the chosen interface and commits. Avahi
 * callbacks run on the poll thread, so they log through log(), which queues the write onto the
 * announcer's thread, while announce and withdraw write directly. stop ends the poll before
 * freeing the client and clears every handle, so announce can be called again.
 */
#include "escl/esclannouncer.h"

#include "document/debuglog.h"

#include <QNetworkInterface>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

namespace vellumo {

namespace {

// The index of the interface holding this address; any-IPv4, a null address, or an address no
// interface holds all give AVAHI_IF_UNSPEC, that is all interfaces.
int interfaceHolding(const QHostAddress& address) {
    if (address.isEqual(QHostAddress::AnyIPv4) || address.isNull())
        return AVAHI_IF_UNSPEC;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().isEqual(address))
                return interface.index();
    return AVAHI_IF_UNSPEC;
}

} // namespace

EsclAnnouncer::EsclAnnouncer(DebugLog& log, QObject* parent) : QObject(parent), m_log(log) {}

// Stopping first ends the poll thread, so no callback runs on an object being destroyed.
EsclAnnouncer::~EsclAnnouncer() {
    stop();
}

void EsclAnnouncer::log(const QString& text) {
    // The write is queued to the object's own thread, so DebugLog is not used from the poll
    // thread.
    QMetaObject::invokeMethod(this, [this, text] { m_log.write(text); }, Qt::QueuedConnection);
}

void EsclAnnouncer::announce(const Service& service) {
    // Any announcement already running is withdrawn before the new one starts.
    stop();
    m_service = service;
    // The name is kept as UTF-8 bytes because a collision replaces it with Avahi's alternative
    // name.
    m_name = service.name.toUtf8();
    m_interface = interfaceHolding(service.address);
    m_poll = avahi_threaded_poll_new();
    if (!m_poll) {
        m_log.write(QStringLiteral("   eSCL 未公告：无法启动 Avahi"));
        return;
    }
    int error = 0;
    // The callback can already run inside avahi_client_new, before m_client is set, so
    // onClientState works with the client it is given.
    m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
                                [](AvahiClient* c, AvahiClientState s, void* self) { onClientState(c, int(s), self); },
                                this, &error);
    if (!m_client) {
        m_log.write(QStringLiteral("   eSCL 未公告：Avahi 守护进程不可用（%1）").arg(QString::fromUtf8(avahi_strerror(error))));
        avahi_threaded_poll_free(m_poll);
        m_poll = nullptr;
        return;
    }
    // From here on the callbacks run on the poll's own thread.
    avahi_threaded_poll_start(m_poll);
}

void EsclAnnouncer::withdraw() {
    // Without a running poll there is nothing to withdraw, and nothing is logged.
    if (!m_poll)
        return;
    stop();
    m_log.write(QStringLiteral("   eSCL 公告已撤回"));
}

void EsclAnnouncer::stop() {
    if (!m_poll)
        return;
    // The poll is stopped before the client is freed, so no callback runs during the teardown.
    avahi_threaded_poll_stop(m_poll);
    // Freeing the client frees its entry group: the announcement is withdrawn.
    if (m_client)
        avahi_client_free(m_client);
    avahi_threaded_poll_free(m_poll);
    m_client = nullptr;
    m_group = nullptr;
    m_poll = nullptr;
}

void EsclAnnouncer::onClientState(AvahiClient* client, int state, void* self) {
    auto* announcer = static_cast<EsclAnnouncer*>(self);
    // Only the running and failure states are handled; every other state is ignored.
    if (state == AVAHI_CLIENT_S_RUNNING)
        announcer->publish(client);
    else if (state == AVAHI_CLIENT_FAILURE)
        announcer->log(QStringLiteral("   eSCL 未公告：%1").arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
}

void EsclAnnouncer::onGroupState(AvahiEntryGroup* group, int state, void* self) {
    auto* announcer = static_cast<EsclAnnouncer*>(self);
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        announcer->log(QStringLiteral("   eSCL 已公告：%1").arg(QString::fromUtf8(announcer->m_name)));
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        // Another service has the name: take the next free one ("name #2") and try again.
        char* next = avahi_alternative_service_name(announcer->m_name.constData());
        // The name is copied into the byte array before avahi_free releases Avahi's string.
        announcer->m_name = next;
        avahi_free(next);
        // Resetting empties the group so publish can add the service again under the new name into
        // the same group.
        avahi_entry_group_reset(group);
        announcer->publish(avahi_entry_group_get_client(group));
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        announcer->log(QStringLiteral("   eSCL 未公告：%1").arg(
            QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))))));
    }
}

void EsclAnnouncer::publish(AvahiClient* client) {
    // The group is created once per client and reused after a collision.
    if (!m_group)
        m_group = avahi_entry_group_new(
            client, [](AvahiEntryGroup* g, AvahiEntryGroupState s, void* self) { onGroupState(g, int(s), self); }, this);
    if (!m_group) {
        log(QStringLiteral("   eSCL 未公告：%1").arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
        return;
    }
    AvahiStringList* txt = nullptr;
    // Each entry of m_service.txt becomes one TXT string; the list is freed right after the add
    // call.
    for (const QByteArray& entry : m_service.txt)
        txt = avahi_string_list_add(txt, entry.constData());
    // IPv4 only; null domain and host leave both to Avahi's defaults.
    const int added = avahi_entry_group_add_service_strlst(m_group, m_interface, AVAHI_PROTO_INET, AvahiPublishFlags(0),
                                                           m_name.constData(), "_uscan._tcp", nullptr, nullptr,
                                                           m_service.port, txt);
    avahi_string_list_free(txt);
    // Commit runs only when the add succeeded; either negative code is logged as the reason.
    const int committed = added < 0 ? added : avahi_entry_group_commit(m_group);
    if (committed < 0)
        log(QStringLiteral("   eSCL 未公告：%1").arg(QString::fromUtf8(avahi_strerror(committed))));
}

} // namespace vellumo
