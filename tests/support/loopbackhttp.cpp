/*
 * Serves set HTTP answers on a loopback port that the system picks. Each accepted socket gathers
 * its request until the blank line that ends the headers. respond() then records the path, looks
 * up its answer, and writes it once before closing the connection.
 */
#include "support/loopbackhttp.h"

#include <QTcpSocket>

#include <memory>

namespace vellumo::test {

LoopbackHttp::LoopbackHttp() {
    // Port 0 lets the system choose a free port, which url() reads back through serverPort().
    m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttp::onConnection);
}

QUrl LoopbackHttp::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttp::answer(const QString& path, Answer answer) {
    m_answers.insert(path, std::move(answer));
}

void LoopbackHttp::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            // The property keeps a client that sends more bytes after its headers from being
            // answered twice.
            if (request->contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                socket->setProperty("answered", true);
                respond(socket, *request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttp::respond(QTcpSocket* socket, const QByteArray& request) {
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() >= 2 ? QString::fromLatin1(line[1]) : QString();
    m_requests << path;
    const auto found = m_answers.constFind(path);
    const Answer answer = found != m_answers.constEnd() ? *found : Answer{404, "not found"};
    // A silent answer leaves the socket open and unanswered, yet its path is already counted in
    // requests().
    if (answer.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    // Without Content-Length, the client can only find the end of the body when
    // disconnectFromHost() closes the connection.
    if (!answer.undeclaredLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    socket->disconnectFromHost();
}

} // namespace vellumo::test
