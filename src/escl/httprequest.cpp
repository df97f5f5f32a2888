/*
 * Parses one HTTP request from the front of a connection's buffer and builds the head of a
 * response. parseHttpRequest reads the request line, then the header block, then a body counted by
 * Content-Length. It answers Incomplete until enough bytes are there, Failed with the status to
 * send, or Complete with the bytes consumed. The caller can then drop those bytes and parse what
 * follows. httpResponseHead writes a status line with a fixed reason phrase, the framing headers
 * and a Connection header that follows the keep-alive choice.
 */
#include "escl/httprequest.h"

namespace vellumo {

namespace {

HttpParse failed(int status) {
    HttpParse result;
    result.state = HttpParse::State::Failed;
    result.failure = status;
    return result;
}

// A method or header name must be non-empty printable ASCII without separators: "GET" passes, "GE
// T" and "Host:" do not.
bool isToken(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    return true;
}

// Codes not listed fall back to "Error", so the status line stays well formed.
QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

} // namespace

HttpParse parseHttpRequest(const QByteArray& buffer, const HttpLimits& limits) {
    const qsizetype lineEnd = buffer.indexOf("\r\n");
    // With no line end yet, the parser waits unless the bytes already pass the request-line limit.
    if (lineEnd < 0)
        return buffer.size() > limits.requestLine ? failed(414) : HttpParse{};
    if (lineEnd > limits.requestLine)
        return failed(414);
    const QList<QByteArray> parts = buffer.left(lineEnd).split(' ');
    // Exactly three space-separated parts; a doubled space yields four and a 400.
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/'))
        return failed(400);
    // A well-formed but unsupported version gets 505; anything else in that place is malformed.
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return failed(parts[2].startsWith("HTTP/") ? 505 : 400);

    const qsizetype headersStart = lineEnd + 2;
    const qsizetype headersEnd = buffer.indexOf("\r\n\r\n", lineEnd);
    // A blank line straight after the request line means there are no headers.
    const bool emptyHeaders = buffer.mid(headersStart, 2) == "\r\n";
    if (!emptyHeaders && headersEnd < 0)
        return buffer.size() - headersStart > limits.headers ? failed(431) : HttpParse{};
    const qsizetype bodyStart = emptyHeaders ? headersStart + 2 : headersEnd + 4;
    // The extra 4 allows for the "\r\n\r\n" that ends the headers.
    if (bodyStart - headersStart > limits.headers + 4)
        return failed(431);

    HttpRequest request;
    request.method = parts[0];
    // The query is dropped: "/eSCL/ScannerStatus?x=1" becomes "/eSCL/ScannerStatus".
    request.path = parts[1].left(parts[1].indexOf('?') < 0 ? parts[1].size() : parts[1].indexOf('?'));
    const bool http11 = parts[2] == "HTTP/1.1";
    // HTTP/1.1 keeps the connection by default and 1.0 closes it; a Connection header overrides
    // either.
    request.keepAlive = http11;
    qint64 length = 0;
    bool haveHost = false;
    if (!emptyHeaders) {
        // Splitting on '\n' and then stripping '\r' also accepts header lines ended by a bare LF.
        for (const QByteArray& line : buffer.mid(headersStart, headersEnd - headersStart).split('\n')) {
            const QByteArray trimmedLine = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = trimmedLine.indexOf(':');
            if (colon <= 0 || !isToken(trimmedLine.left(colon)))
                return failed(400);
            const QByteArray name = trimmedLine.left(colon).toLower();
            const QByteArray value = trimmedLine.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name == "host")
                haveHost = true;
            else if (name == "transfer-encoding")
                return failed(501);
            else if (name == "connection" && value.toLower().contains("close"))
                request.keepAlive = false;
            else if (name == "connection" && value.toLower().contains("keep-alive"))
                request.keepAlive = true;
            else if (name == "content-length") {
                bool ok = false;
                const qint64 given = value.toLongLong(&ok);
                // A repeated Content-Length must match the earlier non-zero value, or the request
                // is refused.
                if (!ok || given < 0 || (length > 0 && given != length))
                    return failed(400);
                length = given;
            }
        }
    }
    // Host is required for HTTP/1.1 only.
    if (!haveHost && http11)
        return failed(400);
    // An oversized body is a bad request like a malformed one: clients know what 400 means.
    if (length > limits.body)
        return failed(400);
    // The body cap was checked first, so waiting here holds at most limits.body bytes.
    if (buffer.size() - bodyStart < length)
        return HttpParse{};
    request.body = buffer.mid(bodyStart, length);
    HttpParse result;
    result.state = HttpParse::State::Complete;
    result.request = std::move(request);
    // Bytes of a following pipelined request stay in the buffer for the next call.
    result.consumed = bodyStart + length;
    return result;
}

QByteArray httpResponseHead(int status, const QByteArray& contentType, qsizetype bodySize,
                            const QList<QByteArray>& extraHeaders, bool keepAlive) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Server: vellumo\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    // The length is sent even when it is 0, so a keep-alive client knows where the body ends.
    head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    for (const QByteArray& header : extraHeaders)
        head += header + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

} // namespace vellumo
