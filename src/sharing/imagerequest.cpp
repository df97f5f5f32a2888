/*
 * Reads and writes the plain HTTP exchange of the image transfer. The client checks a response
 * header for a 200 status and a bounded Content-Length. The server spots the request line and
 * builds its response from a fixed template.
 */
#include "sharing/imagerequest.h"

#include "imaging/picturefile.h"
#include "platform/tr.h"
#include "settings/gbk.h"

namespace vellumo {

Result<qint64> readImageResponseHeader(const QByteArray& header) {
    using R = Result<qint64>;
    // Splitting on '\n' leaves each '\r' on its line; trimmed drops it from the length value.
    const QList<QByteArray> lines = header.split('\n');
    if (!lines.first().startsWith("HTTP/1.1 200 "))
        return R::failure(Tr::tr("应答不是图片"));
    qint64 length = -1;
    for (const QByteArray& line : lines) {
        // The name is matched case-insensitively. Each Content-Length line is checked, and the
        // last one sets the length.
        if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            length = line.mid(15).trimmed().toLongLong(&ok);
            if (!ok || length < 0)
                return R::failure(Tr::tr("应答长度无效"));
        }
    }
    if (length < 0)
        return R::failure(Tr::tr("应答长度无效"));
    if (length > kMaxPictureFileBytes)
        return R::failure(Tr::tr("图片超过允许的大小"));
    return length;
}

ImageRequest readImageRequest(const QByteArray& received) {
    // Only the first bytes up to the limit count, so a long request cannot hide the line late.
    if (received.left(kMaxImageRequestBytes).contains("GET / HTTP/1.1"))
        return ImageRequest::Image;
    // Without the request line, having more than the limit already means it can no longer count.
    return received.size() > kMaxImageRequestBytes ? ImageRequest::TooLarge : ImageRequest::Incomplete;
}

QByteArray imageResponseHeader(qint64 imageSize) {
    // The template with its placeholders, replaced in this order, first occurrence only.
    QByteArray response = gbk::encode(QStringLiteral("HTTP/1.1 200 OK\r\n"
                                                     "Server: 文件传输\r\n"
                                                     "Content-Disposition: attachment; filename=\"filename2\"\r\n"
                                                     "Content-Length: filesize\r\n"
                                                     "\r\n"));
    const auto replaceFirst = [&response](const QByteArray& placeholder, const QByteArray& value) {
        const qsizetype at = response.indexOf(placeholder);
        response.replace(at, placeholder.size(), value);
    };
    // For an image of 1500 bytes the header ends with "Content-Length: 1500" and a blank line.
    replaceFirst("filename2", "image");
    replaceFirst("filesize", QByteArray::number(imageSize));
    return response;
}

QByteArray imageResponse(const QByteArray& image) {
    return imageResponseHeader(image.size()) + image;
}

} // namespace vellumo
