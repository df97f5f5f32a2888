/*
 * Splices separately encoded baseline JPEG stripes into one JPEG. layoutOf walks a stripe's marker
 * segments to find its frame header, scan header and entropy-coded data; joinJpegStripes copies
 * the first stripe's headers, patches the height, inserts a restart-interval segment, then appends
 * each stripe's data separated by cycling restart markers and closes with one end-of-image marker.
 */
#include "imaging/jpegstripes.h"

namespace vellumo {

namespace {

constexpr uchar kMarker = 0xFF;
constexpr uchar kStartOfImage = 0xD8;
constexpr uchar kEndOfImage = 0xD9;
constexpr uchar kStartOfScan = 0xDA;
constexpr uchar kBaselineFrame = 0xC0;
constexpr uchar kFirstRestart = 0xD0;

/// Where the header segments of a JPEG lie: its baseline frame header and its scan header.
struct Layout {
    qsizetype frame = -1; // the frame marker's first byte
    qsizetype scan = -1;  // the scan marker's first byte
    qsizetype data = -1;  // the first byte of entropy-coded data
};

uchar at(const QByteArray& jpeg, qsizetype i) {
    return uchar(jpeg[i]);
}

std::optional<Layout> layoutOf(const QByteArray& jpeg) {
    const qsizetype size = jpeg.size();
    // A stripe must start with start-of-image and end with end-of-image; those last two bytes are
    // later left out of its data.
    if (size < 4 || at(jpeg, 0) != kMarker || at(jpeg, 1) != kStartOfImage || at(jpeg, size - 2) != kMarker ||
        at(jpeg, size - 1) != kEndOfImage)
        return std::nullopt;
    Layout layout;
    qsizetype i = 2;
    while (i + 4 <= size) {
        if (at(jpeg, i) != kMarker)
            return std::nullopt;
        const uchar marker = at(jpeg, i + 1);
        // Each segment before the scan is a marker, a big-endian length that counts its own two
        // bytes, and a payload; the length must fit inside the buffer.
        const qsizetype length = (qsizetype(at(jpeg, i + 2)) << 8) | at(jpeg, i + 3);
        if (length < 2 || i + 2 + length > size)
            return std::nullopt;
        if (marker == kBaselineFrame)
            layout.frame = i;
        if (marker == kStartOfScan) {
            layout.scan = i;
            layout.data = i + 2 + length;
            // Only a baseline frame header is recognised, so a stripe whose scan comes without
            // one, such as a progressive JPEG, is refused.
            return layout.frame >= 0 ? std::optional(layout) : std::nullopt;
        }
        i += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> joinJpegStripes(const std::vector<QByteArray>& stripes, int mcusPerStripe, int height) {
    // Both values are written into 16-bit header fields, hence the 0xFFFF bound.
    if (stripes.empty() || mcusPerStripe < 1 || mcusPerStripe > 0xFFFF || height < 1 || height > 0xFFFF)
        return std::nullopt;
    std::vector<Layout> layouts;
    qsizetype total = 0;
    for (const QByteArray& stripe : stripes) {
        const std::optional<Layout> layout = layoutOf(stripe);
        if (!layout)
            return std::nullopt;
        layouts.push_back(*layout);
        total += stripe.size();
    }
    const QByteArray& first = stripes.front();
    const Layout& head = layouts.front();
    QByteArray joined;
    joined.reserve(total + 6);
    // The first stripe's headers, with the whole height and a restart interval of one stripe
    // placed before the scan header.
    joined.append(first.constData(), head.scan);
    // The height follows the two marker bytes, two length bytes and one precision byte of the
    // frame header.
    joined[head.frame + 5] = char(height >> 8);
    joined[head.frame + 6] = char(height & 0xFF);
    const char restartInterval[] = {char(kMarker), char(0xDD), 0, 4, char(mcusPerStripe >> 8),
                                    char(mcusPerStripe & 0xFF)};
    joined.append(restartInterval, sizeof restartInterval);
    joined.append(first.constData() + head.scan, head.data - head.scan);
    for (size_t k = 0; k < stripes.size(); ++k) {
        if (k > 0) {
            // Restart markers cycle through eight values: stripe 1 gets kFirstRestart, stripe 8
            // kFirstRestart + 7, stripe 9 kFirstRestart again.
            const char restart[] = {char(kMarker), char(kFirstRestart + (k - 1) % 8)};
            joined.append(restart, sizeof restart);
        }
        const QByteArray& stripe = stripes[k];
        // Each stripe contributes only its entropy-coded data, from after its scan header to
        // before its end-of-image marker.
        joined.append(stripe.constData() + layouts[k].data, stripe.size() - 2 - layouts[k].data);
    }
    const char end[] = {char(kMarker), char(kEndOfImage)};
    joined.append(end, sizeof end);
    return joined;
}

} // namespace vellumo
