#include "imaging/pictureheader.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QCoreApplication>
#include <QImageReader>

namespace vellumo {

namespace {

/// The logical screen of a GIF: little-endian width and height after the 6-byte signature.
QSize gifScreen(const QByteArray& head) {
    if (head.size() < 10)
        return {};
    const auto word = [&head](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
    return {word(6), word(8)};
}

} // namespace

QString pictureSizeMismatch() {
    return Tr::tr("图片文件头与图片数据的尺寸不符");
}

Result<QSize> pictureHeaderSize(QImageReader& reader, const QByteArray& head) {
    const QSize size = reader.size();
    if (!size.isValid())
        return Result<QSize>::failure(Tr::tr("图片文件头无法读取"));
    if (Status s = checkPictureSize(size.width(), size.height()); !s)
        return Result<QSize>::failure(s.error());
    // Qt may report a GIF's first frame but allocates its whole screen: a screen beyond that
    // size would decode to pixels no check has seen, possibly far beyond the limits.
    if (reader.format() == "gif") {
        const QSize screen = gifScreen(head);
        if (screen.width() > size.width() || screen.height() > size.height())
            return Result<QSize>::failure(pictureSizeMismatch());
    }
    return size;
}

} // namespace vellumo
