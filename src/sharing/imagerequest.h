#pragma once

#include "platform/result.h"

#include <QByteArray>

namespace vellumo {

/// The most a client may send the image server before its connection is closed.
inline constexpr qsizetype kMaxImageRequestBytes = 8 * 1024;
/// The longest response header a client reads.
inline constexpr qsizetype kMaxImageHeaderBytes = 8 * 1024;

enum class ImageRequest {
    Incomplete,  ///< nothing matching yet; more may come
    Image,       ///< asks for the shared image
    TooLarge,    ///< over the request limit without asking for it
};

/// Reads what a client has sent so far: the image is asked for by "GET / HTTP/1.1" anywhere.
ImageRequest readImageRequest(const QByteArray& received);

/// The whole HTTP response that carries the image, byte for byte as clients expect it.
QByteArray imageResponse(const QByteArray& image);
/// The response up to the image itself.
QByteArray imageResponseHeader(qint64 imageSize);

/// The body length a response header (without its closing blank line) announces: it must be
/// a "200" with a Content-Length of at most the picture cap; an error for anything else.
Result<qint64> readImageResponseHeader(const QByteArray& header);

} // namespace vellumo
