#include "sharing/imagerequest.h"

#include "imaging/picturefile.h"
#include "settings/gbk.h"

namespace vellumo {

namespace {
constexpr qsizetype kMaxHeaderBytes = 8 * 1024;
}

Result<QByteArray> readImageResponse(const QByteArray& received, bool complete) {
    using R = Result<QByteArray>;
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0 || headerEnd > kMaxHeaderBytes) {
        if (headerEnd > kMaxHeaderBytes || received.size() > kMaxHeaderBytes)
            return R::failure(QStringLiteral("应答头过长"));
        return R::failure(complete ? QStringLiteral("应答不完整") : QString());
    }
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    if (!lines.first().startsWith("HTTP/1.1 200 "))
        return R::failure(QStringLiteral("应答不是图片"));
    qint64 length = -1;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            length = line.mid(15).trimmed().toLongLong(&ok);
            if (!ok || length < 0)
                return R::failure(QStringLiteral("应答长度无效"));
        }
    }
    if (length < 0)
        return R::failure(QStringLiteral("应答长度无效"));
    if (length > kMaxPictureFileBytes)
        return R::failure(QStringLiteral("图片超过允许的大小"));
    const qsizetype bodyStart = headerEnd + 4;
    if (received.size() - bodyStart < length)
        return R::failure(complete ? QStringLiteral("应答不完整") : QString());
    if (received.size() - bodyStart > length)
        return R::failure(QStringLiteral("应答长度不符"));
    return received.mid(bodyStart);
}

ImageRequest readImageRequest(const QByteArray& received) {
    // Only the first bytes up to the limit count, so a long request cannot hide the line late.
    if (received.left(kMaxImageRequestBytes).contains("GET / HTTP/1.1"))
        return ImageRequest::Image;
    return received.size() > kMaxImageRequestBytes ? ImageRequest::TooLarge : ImageRequest::Incomplete;
}

QByteArray imageResponse(const QByteArray& image) {
    // The template with its placeholders, replaced in this order, first occurrence only.
    QByteArray response = gbk::encode(QStringLiteral("HTTP/1.1 200 OK\r\n"
                                                     "Server: 文件传输\r\n"
                                                     "Content-Disposition: attachment; filename=\"filename2\"\r\n"
                                                     "Content-Length: filesize\r\n"
                                                     "\r\n"
                                                     "文件数据"));
    const auto replaceFirst = [&response](const QByteArray& placeholder, const QByteArray& value) {
        const qsizetype at = response.indexOf(placeholder);
        response.replace(at, placeholder.size(), value);
    };
    replaceFirst("filename2", "image");
    replaceFirst("filesize", QByteArray::number(image.size()));
    replaceFirst(gbk::encode(QStringLiteral("文件数据")), image);
    return response;
}

} // namespace vellumo
