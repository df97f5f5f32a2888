/*
 * Loads pictures at display size for thumbnails and the preview box. JPEG bytes are decoded by
 * libjpeg at a reduced n/8 scale near the wanted size and then smooth-scaled to it exactly; other
 * pictures, including CMYK JPEGs, go through the general decoder. loadThumbnails spreads a list
 * over threads, and PreviewCache keeps recent previews most-recent-first.
 */
#include "collection/thumbnailloader.h"

#include "collection/pagestrip.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "imaging/picturefile.h"
#include "platform/tr.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <thread>

#include <jpeglib.h>

namespace vellumo {

namespace {

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects error_exit not to return; jumping back to readReducedJpeg's setjmp turns a
// decode error into a Failed result instead of ending the process.
[[noreturn]] void jpegFailureExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

void jpegDropMessage(j_common_ptr, int) {}

/// Bytes of a pixel of QImage::Format_RGB32 in memory order.
constexpr J_COLOR_SPACE kRgb32Order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

/// The smallest n/8 at which a side of `full` pixels is still at least `wanted`.
int scaleEighths(JDIMENSION full, int wanted) {
    // For a 4000-pixel side wanted at 600, n=1 gives 4000 < 4800 and n=2 gives 8000 >= 4800, so
    // 2/8 is used and the side decodes to about 1000 pixels before the final scale.
    for (int n = 1; n < 8; ++n)
        if (qint64(full) * n >= qint64(wanted) * 8)
            return n;
    return 8;
}

enum class JpegRead { Decoded, NotHandled, Failed };

/// Decodes JPEG bytes at a reduced scale into `out` (Format_RGB32). NotHandled: no JPEG, or
/// one in a colour space libjpeg cannot turn into RGB (CMYK), for the general decoder. Only plain
/// values live in this frame, so the jump back from libjpeg's error exit skips no destructor.
JpegRead readReducedJpeg(const QByteArray& bytes, const DisplaySize& sizeFor, QImage* out, QSize* wanted,
                         QString* error) {
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return JpegRead::NotHandled;
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailureExit;
    failure.manager.emit_message = jpegDropMessage;
    // setjmp returns non-zero only when a libjpeg error or the null-image case below jumps here;
    // the decompressor is then destroyed and the data reported as damaged.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        *error = Tr::tr("图片数据已损坏");
        return JpegRead::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return JpegRead::NotHandled;
    }
    if (!checkPictureSize(info.image_width, info.image_height).ok()) {
        jpeg_destroy_decompress(&info);
        *error = Tr::tr("图片尺寸超出限制");
        return JpegRead::Failed;
    }
    *wanted = sizeFor(QSize(int(info.image_width), int(info.image_height)));
    // The larger of the two eighths is taken so that neither decoded side falls below the wanted
    // size whenever the full picture reaches it.
    info.scale_num = std::max(scaleEighths(info.image_width, wanted->width()),
                              scaleEighths(info.image_height, wanted->height()));
    info.scale_denom = 8;
    // Decoding straight into RGB32 byte order lets each scanline go into the QImage without
    // conversion.
    info.out_color_space = kRgb32Order;
    jpeg_start_decompress(&info);
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    // A QImage that could not be allocated is null; it takes the same jump and ends as Failed.
    if (out->isNull())
        std::longjmp(failure.jump, 1);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegRead::Decoded;
}

QImage scaledTo(const QImage& image, QSize size) {
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

Result<QImage> loadDisplayPicture(const QString& path, const DisplaySize& sizeFor) {
    const auto fail = [&path](const QString& why) { return Result<QImage>::failure(Tr::tr("%1：%2").arg(path, why)); };
    const auto bytes = readPictureFile(path);
    if (!bytes)
        return Result<QImage>::failure(bytes.error());
    QImage reduced;
    QSize wanted;
    QString error;
    switch (readReducedJpeg(*bytes, sizeFor, &reduced, &wanted, &error)) {
    case JpegRead::Decoded: return scaledTo(reduced, wanted);
    case JpegRead::Failed: return fail(error);
    case JpegRead::NotHandled: break;
    }
    auto picture = Picture::fromBytes(*bytes);
    if (!picture)
        return fail(picture.error());
    // The general decoder works at full size, and the result is then scaled to sizeFor's answer.
    return scaledTo(picture->image(), sizeFor(picture->image().size()));
}

Result<QImage> loadThumbnail(const QString& path) {
    return loadDisplayPicture(path, pagestrip::thumbnailSize);
}

std::vector<QImage> loadThumbnails(const QStringList& paths) {
    std::vector<QImage> thumbnails(size_t(paths.size()));
    std::atomic<qsizetype> next = 0;
    const auto work = [&] {
        // Threads take indexes from the shared counter one at a time, so each path is loaded once;
        // a failed load leaves a null image in its slot.
        for (qsizetype i = next++; i < paths.size(); i = next++)
            if (auto thumbnail = loadThumbnail(paths[i]))
                thumbnails[size_t(i)] = std::move(thumbnail).value();
    };
    // The calling thread works too, so helpers is one less than the thread count; an empty list
    // gives -1 and starts no threads.
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount(), paths.size()) - 1;
    std::vector<std::jthread> threads;
    for (qsizetype t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    return thumbnails;
}

QImage PreviewCache::preview(const QString& path) {
    if (path.isEmpty())
        return {};
    const auto hit = std::find_if(m_recent.begin(), m_recent.end(), [&](const auto& entry) { return entry.first == path; });
    // A hit moves its entry to the front, keeping the list ordered from most to least recently
    // shown.
    if (hit != m_recent.end()) {
        auto entry = std::move(*hit);
        m_recent.erase(hit);
        m_recent.push_front(std::move(entry));
        return m_recent.front().second;
    }
    const QSize box = m_box;
    // The picture is scaled to fit the box with its aspect ratio kept. A failed load is cached as
    // a null image, so that path is not retried until it is evicted.
    auto loaded = loadDisplayPicture(path, [box](QSize picture) { return picture.scaled(box, Qt::KeepAspectRatio); });
    m_recent.emplace_front(path, loaded ? std::move(loaded).value() : QImage());
    // The least recently shown entry is dropped once the list passes m_capacity.
    if (int(m_recent.size()) > m_capacity)
        m_recent.pop_back();
    return m_recent.front().second;
}

} // namespace vellumo
