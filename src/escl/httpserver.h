#pragma once

#include "escl/httprequest.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class QTimer;

namespace vellumo {

/// Answers one request of a connection, now or later (a page that is still being scanned).
/// Answering after the connection closed does nothing; the connection reads its next request
/// only once this one is answered.
class HttpReply {
public:
    HttpReply() = default;
    explicit HttpReply(QTcpSocket* socket, bool keepAlive) : m_socket(socket), m_keepAlive(keepAlive) {}
    void send(int status, const QByteArray& contentType = {}, const QByteArray& body = {},
              const QList<QByteArray>& extraHeaders = {}) const;
    /// Whether the peer is still there to be answered.
    bool open() const;

private:
    QPointer<QTcpSocket> m_socket;
    bool m_keepAlive = true;
};

/// A small HTTP/1.1 server with hard limits, for peers that are not trusted: requests are capped
/// (HttpLimits); a connection is closed when it has not completed a request within the idle
/// limit after accepting or answering, and when it has been open for the total limit; there are
/// at most `perAddress` connections from one address and `total` in all (more are closed at
/// once). Requests of one connection are answered in order, one at a time.
class HttpServer final : public QObject {
    Q_OBJECT
public:
    struct Limits {
        HttpLimits request;
        int idleMs = 10000;
        int totalMs = 300000;
        int perAddress = 4;
        int total = 16;
    };
    using Handler = std::function<void(const HttpRequest& request, const QHostAddress& peer, HttpReply reply)>;

    HttpServer(Handler handler, Limits limits, QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    /// Stops listening and drops every connection.
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    int connectionCount() const { return int(m_connections.size()); }

private:
    struct Connection {
        QByteArray buffer;
        bool answering = false;
        QTimer* idle = nullptr;
    };
    void accept();
    void read(QTcpSocket* socket);
    void answered(QTcpSocket* socket, bool keepAlive);
    void drop(QTcpSocket* socket);

    Handler m_handler;
    Limits m_limits;
    QTcpServer m_server;
    QHash<QTcpSocket*, Connection> m_connections;

    friend class HttpReply;
};

} // namespace vellumo
