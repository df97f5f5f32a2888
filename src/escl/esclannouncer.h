#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;

namespace vellumo {

class DebugLog;

/// The DNS-SD announcement of the eSCL server (`_uscan._tcp`) through the Avahi daemon. Avahi
/// runs on its own thread; what it reports is written to the debug log on this object's thread.
/// Without a running daemon nothing is announced and the log says so; the server works anyway.
class EsclAnnouncer final : public QObject {
    Q_OBJECT
public:
    struct Service {
        QString name;
        QHostAddress address; ///< announced only on the interface holding it (any: every interface)
        quint16 port = 0;
        QList<QByteArray> txt;
    };

    explicit EsclAnnouncer(DebugLog& log, QObject* parent = nullptr);
    ~EsclAnnouncer() override;

    void announce(const Service& service);
    /// Takes the announcement back (sharing stopped).
    void withdraw();

private:
    static void onClientState(AvahiClient* client, int state, void* self);
    static void onGroupState(AvahiEntryGroup* group, int state, void* self);
    /// On Avahi's thread.
    void publish(AvahiClient* client);
    void log(const QString& text);
    void stop();

    DebugLog& m_log;
    Service m_service;
    QByteArray m_name;
    int m_interface = -1;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    AvahiEntryGroup* m_group = nullptr;
};

} // namespace vellumo
