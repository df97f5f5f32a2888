#pragma once

#include "platform/result.h"

#include <QByteArray>

#include <memory>

struct Pix; // Leptonica's image

namespace vellumo {

/// One picture held by Leptonica, for measuring and straightening. Pixels are copied row by row
/// between BMP bytes and Leptonica's memory; no files are involved. Empty after construction,
/// after release() and after a failed load. Move-only; destroying the object frees the picture.
class ImageObject {
public:
    ImageObject();
    ~ImageObject();
    ImageObject(ImageObject&&) noexcept;
    ImageObject& operator=(ImageObject&&) noexcept;
    ImageObject(const ImageObject&) = delete;
    ImageObject& operator=(const ImageObject&) = delete;

    /// Frees the current picture, then loads any BMP that decodeBmp accepts. Bad or truncated
    /// bytes, or too little memory, leave the object empty and give an error text.
    Status loadBytes(const QByteArray& bmp);
    /// The picture as a 24-bit bottom-up BMP; an error text when empty or out of memory.
    Result<QByteArray> saveBytes() const;

    bool isEmpty() const { return !m_pix; }
    /// Size in pixels; -1 when empty.
    int width() const;
    int height() const;

    /// Mode 1 straightens the picture in place (same size, white where the turn uncovers the
    /// corners) and gives the skew it found, in degrees. Other modes, an empty object or a failed
    /// turn give an error text and leave the picture as it was.
    Result<float> correct(int mode = 1);

    void release();

private:
    struct PixDeleter {
        void operator()(Pix* pix) const;
    };

    std::unique_ptr<Pix, PixDeleter> m_pix;
    int m_dotsPerMeterX = 0;
    int m_dotsPerMeterY = 0;
};

} // namespace vellumo
