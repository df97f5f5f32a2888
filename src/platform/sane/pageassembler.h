#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <cstddef>

namespace vellumo {

/// One frame of a scanned page as the device describes it (mirrors SANE_Parameters).
struct FrameFormat {
    enum class Kind { Gray, Rgb, Red, Green, Blue };
    Kind kind = Kind::Gray;
    int depth = 8;          ///< bits per sample: 1, 8 or 16 (16-bit samples in host byte order)
    int bytesPerLine = 0;   ///< may exceed what the pixels need (padding is skipped)
    int pixelsPerLine = 0;
    int lines = -1;         ///< -1 when the device does not know the height in advance
};

/// Turns the raw frames of one page into a complete 24-bit bottom-up BMP file.
/// Data may arrive in chunks of any size; whole rows are converted at once.
/// A three-pass page is three single-colour frames of equal size.
class PageAssembler {
public:
    explicit PageAssembler(int dpi = 0);

    /// Starts a frame; refuses formats we cannot convert and sizes beyond the image caps.
    Status beginFrame(const FrameFormat& format);
    /// Feeds the next bytes of the current frame; bytes beyond the declared height are dropped.
    void append(const unsigned char* data, std::size_t size);
    /// Closes the current frame. Rows the device never sent stay white.
    void endFrame();
    /// The finished BMP; fails when no frame delivered a row.
    Result<QByteArray> finish();

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void convertRow(const unsigned char* src, int row);
    unsigned char* rowPointer(int row);
    void writeHeader(QByteArray& bmp) const;

    int m_dpi = 0;
    FrameFormat m_format;
    int m_width = 0;
    int m_height = -1;       // -1 until known (growing page)
    int m_stride = 0;
    bool m_growing = false;
    QByteArray m_bmp;        // known height: the BMP itself, rows written bottom-up in place
    QByteArray m_topDown;    // unknown height: rows top-down, flipped in finish()
    QByteArray m_partial;    // an incomplete row carried over between chunks
    int m_row = 0;           // next row of the current frame
    int m_rowsSeen = 0;      // rows delivered by any frame of the page
    bool m_inFrame = false;
};

} // namespace vellumo
