#include "imaging/picture.h"

#include "imaging/bmpcodec.h"
#include "imaging/picturefile.h"
#include "imaging/pictureheader.h"
#include "platform/tr.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace vellumo {

namespace {

// Qt refuses images above its own allocation limit (256 MB by default, about 67 megapixels);
// our own limit, checked first, is the one that should decide.
constexpr int kAllocationLimitMb = int(kMaxPictureArea * 4 / (1024 * 1024)) + 1;

bool isAcceptedFormat(const QByteArray& format) {
    return format == "jpeg" || format == "jpg" || format == "png" || format == "gif";
}

/// Pages are paper: a transparent pixel is the white it prints on, not the black its colour
/// bytes often hold, wherever the picture goes next (the board, a composed picture, a PDF).
QImage onWhite(const QImage& image) {
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.setDotsPerMeterX(image.dotsPerMeterX());
    paper.setDotsPerMeterY(image.dotsPerMeterY());
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    return paper;
}

} // namespace

Result<Picture> Picture::fromBytes(const QByteArray& bytes) {
    if (bytes.startsWith("BM")) {
        auto image = decodeBmp(bytes);
        if (!image)
            return Result<Picture>::failure(image.error());
        return Picture(std::move(image).value());
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!isAcceptedFormat(reader.format()))
        return Result<Picture>::failure(Tr::tr("不是 BMP、JPEG、PNG 或 GIF 图片"));
    const Result<QSize> size = pictureHeaderSize(reader, bytes);
    if (!size)
        return Result<Picture>::failure(size.error());
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image = reader.read();
    if (image.isNull())
        return Result<Picture>::failure(Tr::tr("图片数据已损坏"));
    // Only the size checked above may reach the board, a composition or a PDF.
    if (image.size() != *size)
        return Result<Picture>::failure(pictureSizeMismatch());
    if (image.hasAlphaChannel())
        image = onWhite(image);
    return Picture(std::move(image));
}

Result<Picture> Picture::fromFile(const QString& path) {
    auto bytes = readPictureFile(path);
    if (!bytes)
        return Result<Picture>::failure(bytes.error());
    auto picture = fromBytes(*bytes);
    if (!picture)
        return Result<Picture>::failure(Tr::tr("%1：%2").arg(path, picture.error()));
    return picture;
}

} // namespace vellumo
