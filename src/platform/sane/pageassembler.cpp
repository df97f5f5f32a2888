/*
 * Converts SANE frame bytes into a 24-bit BMP file in memory. beginFrame checks each frame and, on
 * the first, fixes width, stride and whether the height is known; append cuts chunks into whole
 * source rows for convertRow; endFrame records rows received; finish whitens missing rows and
 * writes the header. A known height writes rows straight into the bottom-up BMP; an unknown one
 * collects rows top-down and flips them in finish. Calls go beginFrame, append…, endFrame per
 * frame, then finish.
 */
#include "platform/sane/pageassembler.h"

#include "platform/colourswap.h"
#include "platform/largearray.h"
#include "platform/tr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace vellumo {

namespace {

// The 14-byte file header plus the 40-byte info header.
constexpr int kHeaderSize = 54;
// Caps on each side and on total pixels; beginFrame refuses larger pages and append drops rows
// beyond them.
constexpr int kMaxSide = 30000;
constexpr std::int64_t kMaxArea = 300'000'000;

int channels(FrameFormat::Kind kind) { return kind == FrameFormat::Kind::Rgb ? 3 : 1; }

// Bytes one source row's pixels need, rounded up: 10 pixels of 1-bit gray need (10 + 7) / 8 = 2;
// 100 pixels of 16-bit RGB need 600.
std::int64_t neededBytes(const FrameFormat& f) {
    return (std::int64_t(f.pixelsPerLine) * f.depth * channels(f.kind) + 7) / 8;
}

// Least significant byte first, as BMP fields are little-endian: 0x12345678 becomes 78 56 34 12.
void putLe(QByteArray& out, int offset, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// 16-bit samples come in host byte order; the high byte is the 8-bit value.
inline unsigned char high(const unsigned char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<unsigned char>(v >> 8);
}

// Bits are packed most significant first: index 10 tests byte 1 against mask 0x20.
inline bool bitSet(const unsigned char* src, int index) { return src[index >> 3] & (0x80 >> (index & 7)); }

} // namespace

PageAssembler::PageAssembler(int dpi) : m_dpi(dpi) {}

Status PageAssembler::beginFrame(const FrameFormat& format) {
    if (format.depth != 1 && format.depth != 8 && format.depth != 16)
        return Status::failure(Tr::tr("不支持的色深 %1 位 (unsupported bit depth)").arg(format.depth));
    // Zero lines are refused; negative lines mean an unknown height, where only the width is
    // capped here and the area is enforced row by row in append.
    if (format.pixelsPerLine <= 0 || format.pixelsPerLine > kMaxSide || format.lines > kMaxSide || format.lines == 0
        || (format.lines > 0 && std::int64_t(format.pixelsPerLine) * format.lines > kMaxArea))
        return Status::failure(Tr::tr("扫描图像尺寸无效 %1 × %2 (invalid image size)")
                                   .arg(format.pixelsPerLine).arg(format.lines));
    // A shorter line would make convertRow read past the row it is given.
    if (format.bytesPerLine < neededBytes(format))
        return Status::failure(Tr::tr("扫描数据行长度无效 (bytes per line too small)"));

    const bool first = m_width == 0;
    if (first) {
        m_width = format.pixelsPerLine;
        // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, (15 + 3) & ~3 =
        // 16.
        m_stride = (m_width * 3 + 3) & ~3;
        m_growing = format.lines < 0;
        if (m_growing) {
            m_height = 0;
        } else {
            m_height = format.lines;
            // A three-pass page fills one channel per frame, so it starts white; a one-frame
            // page writes every row it gets and whitens the rest in finish().
            const bool channelFrame = format.kind != FrameFormat::Kind::Gray && format.kind != FrameFormat::Kind::Rgb;
            // The white fill also covers the header, which writeHeader overwrites in finish.
            m_bmp = largeArray(kHeaderSize + qsizetype(m_stride) * m_height);
            if (channelFrame)
                m_bmp.fill(char(0xFF));
        }
    } else if (format.pixelsPerLine != m_width || (!m_growing && format.lines > 0 && format.lines != m_height)) {
        // Later frames must keep the width, and a known height must equal any positive height they
        // give.
        return Status::failure(Tr::tr("扫描帧尺寸不一致 (frames of different size)"));
    }
    m_format = format;
    m_partial.clear();
    m_row = 0;
    m_inFrame = true;
    return {};
}

unsigned char* PageAssembler::rowPointer(int row) {
    // Rows are stored bottom-up, so row 0 of a 100-row page starts at 54 + 99 * stride.
    if (!m_growing)
        return reinterpret_cast<unsigned char*>(m_bmp.data()) + kHeaderSize + qsizetype(m_height - 1 - row) * m_stride;
    // A growing page gains a white row whenever a frame reaches one not yet held; rows arrive in
    // order, so it grows one at a time.
    if (row >= m_height) {
        m_topDown.append(QByteArray(m_stride, char(0xFF)));
        m_height = row + 1;
    }
    return reinterpret_cast<unsigned char*>(m_topDown.data()) + qsizetype(row) * m_stride;
}

void PageAssembler::convertRow(const unsigned char* src, int row) {
    unsigned char* dst = rowPointer(row);
    const int w = m_width;
    // Row padding is part of the file: never leave old heap bytes in it.
    if (m_stride > 3 * w)
        std::memset(dst + 3 * w, 0, std::size_t(m_stride - 3 * w));
    const int depth = m_format.depth;
    switch (m_format.kind) {
    case FrameFormat::Kind::Gray:
        if (depth == 1) {
            // Eight pixels per source byte from a table; in a 1-bit gray frame a set bit is black.
            static const auto table = [] {
                std::array<std::array<unsigned char, 24>, 256> t{};
                for (int b = 0; b < 256; ++b)
                    for (int i = 0; i < 8; ++i)
                        t[b][3 * i] = t[b][3 * i + 1] = t[b][3 * i + 2] = (b & (0x80 >> i)) ? 0 : 255;
                return t;
            }();
            const int whole = w / 8;
            for (int i = 0; i < whole; ++i, dst += 24)
                std::memcpy(dst, table[src[i]].data(), 24);
            // Pixels past the last whole byte, when the width is not a multiple of eight, go one
            // at a time.
            for (int x = whole * 8; x < w; ++x, dst += 3)
                dst[0] = dst[1] = dst[2] = bitSet(src, x) ? 0 : 255;
        } else {
            for (int x = 0; x < w; ++x, dst += 3)
                dst[0] = dst[1] = dst[2] = depth == 8 ? src[x] : high(src + 2 * x);
        }
        break;
    case FrameFormat::Kind::Rgb:
        if (depth == 8) {
            swapRedAndBlue(src, dst, w);
        } else if (depth == 16) {
            for (int x = 0; x < w; ++x, dst += 3, src += 6) {
                // A 16-bit pixel is six bytes R, G, B; BMP order is blue first, so offset 4 is
                // written first.
                dst[0] = high(src + 4);
                dst[1] = high(src + 2);
                dst[2] = high(src);
            }
        } else {
            // Eight-colour mode: one bit per sample, set means full intensity.
            for (int x = 0; x < w; ++x, dst += 3) {
                // Pixel x uses bits 3x, 3x + 1 and 3x + 2 for red, green and blue.
                dst[0] = bitSet(src, 3 * x + 2) ? 255 : 0;
                dst[1] = bitSet(src, 3 * x + 1) ? 255 : 0;
                dst[2] = bitSet(src, 3 * x) ? 255 : 0;
            }
        }
        break;
    default: {
        // A single-colour frame writes only its own byte of each pixel (blue 0, green 1, red 2),
        // keeping the other passes' bytes or the white fill.
        const int channel = m_format.kind == FrameFormat::Kind::Red ? 2 : m_format.kind == FrameFormat::Kind::Green ? 1 : 0;
        dst += channel;
        for (int x = 0; x < w; ++x, dst += 3)
            *dst = depth == 1 ? (bitSet(src, x) ? 255 : 0) : depth == 8 ? src[x] : high(src + 2 * x);
        break;
    }
    }
}

void PageAssembler::append(const unsigned char* data, std::size_t size) {
    if (!m_inFrame)
        return;
    // Stepping a whole bytesPerLine skips any padding after the pixels.
    const std::size_t line = std::size_t(m_format.bytesPerLine);
    // Rows past the declared height, or for a growing page past the side or area cap, still
    // advance m_row but are not stored.
    const int rowLimit = m_growing ? kMaxSide : m_height;
    const auto rowFits = [&] {
        return m_row < rowLimit && (!m_growing || std::int64_t(m_width) * (m_row + 1) <= kMaxArea);
    };
    // Finish a row begun by an earlier chunk.
    if (!m_partial.isEmpty()) {
        // Takes only what completes the row: holding 10 bytes of a 24-byte line takes 14.
        const std::size_t take = std::min(size, line - std::size_t(m_partial.size()));
        m_partial.append(reinterpret_cast<const char*>(data), qsizetype(take));
        data += take;
        size -= take;
        if (std::size_t(m_partial.size()) < line)
            return;
        if (rowFits())
            convertRow(reinterpret_cast<const unsigned char*>(m_partial.constData()), m_row);
        ++m_row;
        m_partial.clear();
    }
    // Whole rows straight from the device buffer.
    for (; size >= line; data += line, size -= line) {
        if (rowFits())
            convertRow(data, m_row);
        ++m_row;
    }
    if (size > 0)
        m_partial.append(reinterpret_cast<const char*>(data), qsizetype(size));
}

void PageAssembler::endFrame() {
    if (!m_inFrame)
        return;
    // Counts stored rows only; for a growing page m_height already equals them. The maximum over
    // frames is where finish starts whitening.
    m_rowsSeen = std::max(m_rowsSeen, std::min(m_row, m_height));
    m_partial.clear();
    m_inFrame = false;
}

void PageAssembler::writeHeader(QByteArray& bmp) const {
    const std::uint32_t image = std::uint32_t(m_stride) * std::uint32_t(m_height);
    // Pixels per metre, rounded: 300 dpi gives 300 / 0.0254 + 0.5, so 11811; zero dpi leaves the
    // resolution zero.
    const std::uint32_t perMetre = m_dpi > 0 ? std::uint32_t(m_dpi / 0.0254 + 0.5) : 0;
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLe(bmp, 2, kHeaderSize + image, 4);
    putLe(bmp, 6, 0, 4);
    putLe(bmp, 10, kHeaderSize, 4);
    // Info header size, then width, height, one plane, 24 bits, no compression, image size,
    // resolution and no palette.
    putLe(bmp, 14, 40, 4);
    putLe(bmp, 18, std::uint32_t(m_width), 4);
    putLe(bmp, 22, std::uint32_t(m_height), 4);  // positive: rows bottom-up
    putLe(bmp, 26, 1, 2);
    putLe(bmp, 28, 24, 2);
    putLe(bmp, 30, 0, 4);
    putLe(bmp, 34, image, 4);
    putLe(bmp, 38, perMetre, 4);
    putLe(bmp, 42, perMetre, 4);
    putLe(bmp, 46, 0, 4);
    putLe(bmp, 50, 0, 4);
}

Result<QByteArray> PageAssembler::finish() {
    if (m_inFrame)
        endFrame();
    // Fails when no frame began, no row was stored, or a growing page has no rows.
    if (m_width == 0 || m_rowsSeen == 0 || m_height <= 0)
        return Result<QByteArray>::failure(Tr::tr("扫描仪没有传来图像数据 (no image data)"));
    if (m_growing) {
        // Top-down rows are copied in reverse so row 0 lands last, as the bottom-up layout needs.
        m_bmp = largeArray(kHeaderSize + qsizetype(m_stride) * m_height);
        for (int row = 0; row < m_height; ++row)
            std::memcpy(m_bmp.data() + kHeaderSize + qsizetype(m_height - 1 - row) * m_stride,
                        m_topDown.constData() + qsizetype(row) * m_stride, std::size_t(m_stride));
        m_topDown.clear();
    }
    // Only a known-height page can lack rows; each becomes white pixels with zeroed padding.
    for (int row = m_rowsSeen; row < m_height && !m_growing; ++row) {
        unsigned char* p = rowPointer(row);
        std::memset(p, 0xFF, std::size_t(m_width) * 3);
        std::memset(p + 3 * m_width, 0, std::size_t(m_stride - 3 * m_width));
    }
    writeHeader(m_bmp);
    QByteArray out = std::move(m_bmp);
    m_bmp.clear();
    return out;
}

} // namespace vellumo
