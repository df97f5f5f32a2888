#pragma once

#include "platform/result.h"

#include <QByteArray>

namespace vellumo {

/// The most a client may send the image server before its connection is closed.
inline constexpr qsizetype kMaxImageRequestBytes = 8 * 1024;

enum class ImageRequest {
    Incomplete,  ///< nothing matching yet; more may come
    Image,       ///< asks for the shared image
    TooLarge,    ///< over the request limit without asking for it
};

/// Reads what a client has sent so far: the image is asked for by "GET / HTTP/1.1" anywhere.
ImageRequest readImageRequest(const QByteArray& received);

/// The whole HTTP response that carries the image, byte for byte as clients expect it.
QByteArray imageResponse(const QByteArray& image);

/// The body of a complete "200" response with a Content-Length of at most the picture cap; an
/// error for anything else. While the response is still coming (`complete` false) and nothing
/// is wrong yet, an error with an empty text.
Result<QByteArray> readImageResponse(const QByteArray& received, bool complete);

} // namespace vellumo
