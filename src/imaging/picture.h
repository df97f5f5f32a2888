#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vellumo {

/// A picture decoded from a BMP, JPEG, PNG or GIF file or its bytes, ready to be drawn. Callers
/// drop it right after drawing; it holds the decoded pixels and nothing else.
class Picture {
public:
    Picture() = default;

    /// BMP goes through our own checked decoder; JPEG, PNG and GIF (first frame) through Qt's
    /// readers, with the size read from the header and checked against the picture limits before
    /// any pixels are decoded. Any other content is refused.
    static Result<Picture> fromBytes(const QByteArray& bytes);
    static Result<Picture> fromFile(const QString& path);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    /// The pixels in whatever format the decoder gave (BMP: Format_RGB32), never with an alpha
    /// channel: transparent parts are laid on white.
    const QImage& image() const { return m_image; }

private:
    explicit Picture(QImage image) : m_image(std::move(image)) {}

    QImage m_image;
};

} // namespace vellumo
