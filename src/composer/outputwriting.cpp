#include "composer/outputwriting.h"

#include "collection/pixelresize.h"
#include "composer/bmpbandwriter.h"
#include "imaging/jpegdecoder.h"
#include "imaging/picture.h"
#include "imaging/picturefile.h"

#include <QRect>

namespace vellumo {

namespace {

constexpr quint32 kWhite = 0x00FFFFFF;

/// The decoded picture. JPEG, the usual page, comes out in BMP byte order, so an unscaled page
/// goes to the file without a conversion; what our decoder refuses gets a second chance in Qt's.
std::optional<QImage> decoded(const QString& path) {
    const auto bytes = readPictureFile(path);
    if (!bytes)
        return std::nullopt;
    if (bytes->startsWith("\xFF\xD8")) {
        if (auto jpeg = decodeJpegBgr(*bytes))
            return std::move(jpeg).value();
    }
    auto picture = Picture::fromBytes(*bytes);
    if (!picture)
        return std::nullopt;
    return picture->image();
}

/// The picture scaled to its place; nothing when it cannot be read.
std::optional<QImage> scaledPicture(const QString& path, QSize place) {
    std::optional<QImage> picture = decoded(path);
    if (!picture || picture->size() == place)
        return picture;
    auto scaled = resizeToPixelSize(*picture, place.width(), place.height());
    if (!scaled)
        return std::nullopt;
    return std::move(scaled).value();
}

} // namespace

Status writePlannedOutput(const PlannedOutput& output, ComposeAxis axis, const std::vector<InputRow>& rows,
                          const QString& path, std::vector<int>& unreadable) {
    BmpBandWriter writer(path, output.size);
    if (!writer.status())
        return writer.status();
    for (const PlacedPicture& placed : output.pictures) {
        const bool isLong = axis == ComposeAxis::Long;
        const QRect place = isLong ? QRect(0, placed.offset, output.size.width(), placed.length)
                                   : QRect(placed.offset, 0, placed.length, output.size.height());
        const std::optional<QImage> band = scaledPicture(rows.at(size_t(placed.row)).path, place.size());
        if (!band)
            unreadable.push_back(placed.row);
        const Status written = band ? writer.writeBand(*band, place.topLeft()) : writer.fillBand(place, kWhite);
        if (!written)
            return written;
    }
    return writer.commit();
}

} // namespace vellumo
