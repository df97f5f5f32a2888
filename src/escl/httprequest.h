#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace vellumo {

/// How much of a request the eSCL server reads at most.
struct HttpLimits {
    int requestLine = 1024;
    int headers = 8192; ///< every header line together
    int body = 65536;
};

struct HttpRequest {
    QByteArray method;
    QByteArray path; ///< the target as sent, without the query
    QList<QPair<QByteArray, QByteArray>> headers; ///< names in lower case
    QByteArray body;
    bool keepAlive = true;
};

/// The outcome of reading the bytes received so far on a connection.
struct HttpParse {
    enum class State { Incomplete, Complete, Failed };
    State state = State::Incomplete;
    HttpRequest request;     ///< when Complete
    qsizetype consumed = 0;  ///< bytes of the buffer that made up the request, when Complete
    int failure = 0;         ///< the status to answer with, when Failed (400, also for a body over the cap; 414, 431, 501, 505)
};

/// Reads one HTTP/1.1 request from the start of `buffer`. A body needs Content-Length; a chunked
/// body is refused (501). Every limit is checked before the bytes it covers are all there, so a
/// peer cannot make the server hold more than the limits.
HttpParse parseHttpRequest(const QByteArray& buffer, const HttpLimits& limits);

/// The status line and headers of a response whose body is `bodySize` bytes, with its type and
/// any extra headers ("Location: …"). The body is sent after it as it is: a page is megabytes.
QByteArray httpResponseHead(int status, const QByteArray& contentType, qsizetype bodySize,
                            const QList<QByteArray>& extraHeaders = {}, bool keepAlive = true);

} // namespace vellumo
