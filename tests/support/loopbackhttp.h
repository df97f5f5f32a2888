#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace vellumo::test {

/// A tiny HTTP/1.1 server on 127.0.0.1 for one test: each path answers as set, unknown
/// paths with 404. Every connection is closed after its one answer.
class LoopbackHttp final : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;       ///< a redirect target, sent as Location
        bool silent = false;       ///< accept and read the request, never answer
        bool undeclaredLength = false; ///< no Content-Length; the end is the closed connection
    };

    LoopbackHttp();

    QUrl url(const QString& path) const;
    void answer(const QString& path, Answer answer);
    void answer(const QString& path, const QByteArray& body) { answer(path, Answer{200, body}); }

    /// The paths asked for, in order.
    const QStringList& requests() const { return m_requests; }

private:
    void onConnection();
    void respond(QTcpSocket* socket, const QByteArray& request);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
};

} // namespace vellumo::test
