/*
 * Serves HTTP over a QTcpServer, giving each accepted socket a Connection entry with its unparsed
 * bytes, an answering flag and an idle timer. read buffers capped input and parses one request at
 * a time, passing it to the handler with an HttpReply. The reply finds the server through a socket
 * property, writes the response and calls answered. answered either closes the connection or
 * clears the flag, restarts the idle timer and schedules the next read. drop is the one way out:
 * it forgets the entry, detaches signals, aborts and deletes the socket.
 */
#include "escl/httpserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace vellumo {

namespace {
// Property under which each socket keeps its server, so a reply can call answered.
const char* const kServer = "vellumoHttpServer";
} // namespace

bool HttpReply::open() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpReply::send(int status, const QByteArray& contentType, const QByteArray& body,
                     const QList<QByteArray>& extraHeaders) const {
    if (!open())
        return;
    // A socket that this server did not accept gets nothing written.
    auto* server = qobject_cast<HttpServer*>(m_socket->property(kServer).value<QObject*>());
    if (!server)
        return;
    m_socket->write(httpResponseHead(status, contentType, body.size(), extraHeaders, m_keepAlive));
    // Written on its own, the body is queued as it is (shared, not copied into the head).
    m_socket->write(body);
    // The server now either closes the connection or goes back to reading it.
    server->answered(m_socket, m_keepAlive);
}

HttpServer::HttpServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer() {
    close();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    // A new listen first drops the connections of an earlier one.
    close();
    return m_server.listen(address, port);
}

void HttpServer::close() {
    m_server.close();
    // Keys are copied because drop removes entries from the hash.
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets)
        drop(socket);
}

void HttpServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        int fromPeer = 0;
        for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
            fromPeer += it.key()->peerAddress().isEqual(socket->peerAddress()) ? 1 : 0;
        // Connections over either limit are aborted at once, with no response.
        if (fromPeer >= m_limits.perAddress || m_connections.size() >= m_limits.total) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty(kServer, QVariant::fromValue<QObject*>(this));
        Connection& connection = m_connections[socket];
        // Parented to the socket, so the timer is deleted with it.
        connection.idle = new QTimer(socket);
        connection.idle->setSingleShot(true);
        connect(connection.idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
        connection.idle->start(m_limits.idleMs);
        // Lifetime limit regardless of activity; the socket as context keeps it from firing after
        // the socket is gone.
        QTimer::singleShot(m_limits.totalMs, socket, [this, socket] { drop(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

void HttpServer::read(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    Connection& connection = *it;
    // Never hold more than one request's worth while the previous one is being answered.
    const qsizetype cap = m_limits.request.requestLine + m_limits.request.headers + m_limits.request.body + 8;
    // With default limits the cap is 1024 + 8192 + 65536 + 8 = 74760 bytes. Anything beyond it
    // stays in the socket until the buffer drains.
    connection.buffer += socket->read(std::max<qsizetype>(0, cap - connection.buffer.size()));
    // Bytes arriving during an answer are buffered, not parsed, so answers go out in order.
    if (connection.answering)
        return;
    const HttpParse parsed = parseHttpRequest(connection.buffer, m_limits.request);
    if (parsed.state == HttpParse::State::Incomplete)
        return;
    connection.answering = true;
    // From here until the reply only the total limit applies.
    connection.idle->stop();
    if (parsed.state == HttpParse::State::Failed) {
        // A bad request is answered and the connection closed, since where the next request starts
        // is unknown.
        HttpReply(socket, false).send(parsed.failure);
        return;
    }
    connection.buffer.remove(0, parsed.consumed);
    m_handler(parsed.request, socket->peerAddress(), HttpReply(socket, parsed.request.keepAlive));
}

void HttpServer::answered(QTcpSocket* socket, bool keepAlive) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    if (!keepAlive) {
        it->answering = true;
        socket->disconnectFromHost();
        return;
    }
    // Bytes may already be buffered with no further readyRead to come, hence the scheduled read
    // below.
    it->answering = false;
    it->idle->start(m_limits.idleMs);
    // A request that came in meanwhile is read now, through the event loop.
    QTimer::singleShot(0, socket, [this, socket] { read(socket); });
}

void HttpServer::drop(QTcpSocket* socket) {
    // Idle, total, disconnect and close can all call this; only the first call acts.
    if (m_connections.remove(socket) == 0)
        return;
    // Detached first so that the disconnected signal from abort does not call back in.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace vellumo
