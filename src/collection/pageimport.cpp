/*
 * Opens an import file by its first bytes and returns one of three ImportFile kinds: a picture
 * decoded at open as one page, a TIFF read frame by frame by libtiff from the bytes in memory, or
 * a PDF whose pages are either slices of its bytes (single-JPEG pages found by singleJpegPages) or
 * rendered by poppler. Each page() call does one page's work, and pagePicture turns any
 * ImportedPage into RGB32 pixels.
 */
#include "collection/pageimport.h"

#include "collection/pdfjpegpages.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "imaging/picturefile.h"
#include "platform/tr.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <poppler-qt6.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace vellumo {

namespace {

constexpr double kRenderDpi = 300;

template <typename T>
Result<T> fail(const QString& message) {
    return Result<T>::failure(message);
}

/// A JPEG ends with its end-of-image marker and a PNG with its IEND chunk (trailing bytes
/// allowed): a file cut short decodes to a picture with a grey or black bottom instead of failing.
bool isComplete(const QByteArray& bytes) {
    // Only the last 4096 bytes, or the whole file when shorter, are searched for the end marker,
    // so trailing bytes after it are accepted within that window.
    const QByteArrayView tail = QByteArrayView(bytes).last(std::min<qsizetype>(bytes.size(), 4096));
    if (bytes.startsWith("\xFF\xD8"))
        return tail.contains(QByteArrayView("\xFF\xD9"));
    if (bytes.startsWith("\x89PNG"))
        return tail.contains(QByteArrayView("IEND"));
    return true;
}

class PictureImport final : public ImportFile {
public:
    PictureImport(QString path, QImage picture) : m_path(std::move(path)), m_picture(std::move(picture)) {}
    int pageCount() const override { return 1; }
    // The index is ignored since pageCount is 1; the path is kept so the page is listed as that
    // file rather than saved anew.
    Result<ImportedPage> page(int) override { return ImportedPage{m_path, {}, 0, 0, m_picture}; }

private:
    QString m_path;
    QImage m_picture;
};

/// libtiff reads the file's bytes from memory through these.
struct TiffBytes {
    QByteArray bytes;
    toff_t at = 0;

    static tmsize_t read(thandle_t h, void* buffer, tmsize_t size) {
        auto* self = static_cast<TiffBytes*>(h);
        // A seek may put `at` past the end; the remaining count is then clamped to 0, so the read
        // returns 0 instead of copying out of range.
        const toff_t left = toff_t(self->bytes.size()) > self->at ? toff_t(self->bytes.size()) - self->at : 0;
        const tmsize_t n = tmsize_t(std::min<toff_t>(left, toff_t(size)));
        std::memcpy(buffer, self->bytes.constData() + self->at, size_t(n));
        self->at += toff_t(n);
        return n;
    }
    static tmsize_t write(thandle_t, void*, tmsize_t) { return 0; }
    static toff_t seek(thandle_t h, toff_t offset, int whence) {
        auto* self = static_cast<TiffBytes*>(h);
        const toff_t base = whence == SEEK_CUR ? self->at : whence == SEEK_END ? toff_t(self->bytes.size()) : 0;
        self->at = base + offset;
        return self->at;
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t h) { return toff_t(static_cast<TiffBytes*>(h)->bytes.size()); }
};

struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

class TiffImport final : public ImportFile {
public:
    static Result<std::unique_ptr<ImportFile>> open(const QString& path, QByteArray bytes) {
        // Damage is reported as our message; libtiff's own would only reach the terminal.
        TIFFSetErrorHandler(nullptr);
        // Both handlers are process-wide in libtiff, so every later TIFF use in the program also
        // runs without them.
        TIFFSetWarningHandler(nullptr);
        auto self = std::unique_ptr<TiffImport>(new TiffImport(path));
        self->m_bytes.bytes = std::move(bytes);
        // The handle is the address of m_bytes inside the heap object, which stays put when the
        // unique_ptr is returned; mode "rm" reads without memory mapping.
        self->m_tiff.reset(TIFFClientOpen("import", "rm", &self->m_bytes, TiffBytes::read, TiffBytes::write,
                                          TiffBytes::seek, TiffBytes::close, TiffBytes::size, nullptr, nullptr));
        if (!self->m_tiff)
            return fail<std::unique_ptr<ImportFile>>(Tr::tr("TIFF文件已损坏，无法导入：%1").arg(path));
        const tdir_t frames = TIFFNumberOfDirectories(self->m_tiff.get());
        if (frames == 0)
            return fail<std::unique_ptr<ImportFile>>(Tr::tr("TIFF文件中没有图片：%1").arg(path));
        self->m_frames = int(frames);
        return std::unique_ptr<ImportFile>(std::move(self));
    }

    int pageCount() const override { return m_frames; }

    Result<ImportedPage> page(int index) override {
        TIFF* tiff = m_tiff.get();
        uint32_t width = 0, height = 0;
        // The directory is set on each call, so frames can be read in any order; a missing width
        // or height counts as damage.
        if (!TIFFSetDirectory(tiff, tdir_t(index)) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width)
            || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
            return damaged(index);
        if (const Status fits = checkPictureSize(width, height); !fits)
            return fail<ImportedPage>(Tr::tr("%1 第 %2 帧：%3").arg(m_path).arg(index + 1).arg(fits.error()));
        QImage frame(int(width), int(height), QImage::Format_ARGB32);
        if (frame.isNull())
            return fail<ImportedPage>(Tr::tr("内存不足，无法导入 %1 第 %2 帧").arg(m_path).arg(index + 1));
        auto* raster = reinterpret_cast<uint32_t*>(frame.bits());
        // Rows come top row first; the final 1 stops at the first error, so a damaged strip fails
        // the frame instead of leaving a partial picture.
        if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1))
            return damaged(index);
        // libtiff gives A, B, G, R from the high byte down; the page is opaque RGB.
        for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i) {
            const uint32_t p = raster[i];
            const int alpha = int(TIFFGetA(p));
            // Composites over white: alpha 128 on a black channel gives (0 + 255 × 127) / 255 =
            // 127, and alpha 0 gives 255 whatever the colour.
            auto onWhite = [alpha](uint32_t c) { return int((c * alpha + 255 * (255 - alpha)) / 255); };
            raster[i] = qRgb(onWhite(TIFFGetR(p)), onWhite(TIFFGetG(p)), onWhite(TIFFGetB(p)));
        }
        frame = std::move(frame).convertToFormat(QImage::Format_RGB32);
        // No file name, so the frame is saved as a new picture.
        return ImportedPage{{}, {}, 0, 0, frame};
    }

private:
    explicit TiffImport(QString path) : m_path(std::move(path)) {}
    Result<ImportedPage> damaged(int index) const {
        return fail<ImportedPage>(Tr::tr("%1 第 %2 帧已损坏，无法导入").arg(m_path).arg(index + 1));
    }

    QString m_path;
    TiffBytes m_bytes;
    std::unique_ptr<TIFF, TiffClose> m_tiff;
    int m_frames = 0;
};

class PdfImport final : public ImportFile {
public:
    static Result<std::unique_ptr<ImportFile>> open(const QString& path, QByteArray bytes) {
        using Opened = Result<std::unique_ptr<ImportFile>>;
        auto self = std::unique_ptr<PdfImport>(new PdfImport(path));
        self->m_bytes = std::move(bytes);
        // An empty optional means the structure was not taken; an empty view in the list means a
        // page that is not one JPEG.
        std::optional<std::vector<QByteArrayView>> jpegs = singleJpegPages(self->m_bytes);
        // A file of JPEG pages only needs no renderer: poppler would read (and copy) every byte
        // of it once more. Any other page, and any structure our reading does not take, goes
        // to poppler, which also judges damage, passwords and empty files.
        if (jpegs && !jpegs->empty()
            && std::none_of(jpegs->begin(), jpegs->end(), [](QByteArrayView jpeg) { return jpeg.isEmpty(); })) {
            // Every page is a JPEG here, so m_document stays null and page() never reaches the
            // renderer.
            self->m_pages = int(jpegs->size());
            self->m_jpegs = std::move(*jpegs);
            return Opened(std::unique_ptr<ImportFile>(std::move(self)));
        }
        // Damage is reported as our message; poppler's own would only reach the terminal.
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        self->m_document = Poppler::Document::loadFromData(self->m_bytes);
        if (!self->m_document)
            return Opened::failure(Tr::tr("PDF文件已损坏或无法读取：%1").arg(path));
        if (self->m_document->isLocked())
            return Opened::failure(Tr::tr("PDF文件有密码保护，无法导入：%1").arg(path));
        self->m_pages = self->m_document->numPages();
        if (self->m_pages <= 0)
            return Opened::failure(Tr::tr("PDF文件中没有页面：%1").arg(path));
        // The JPEG pages are taken only when their reading agrees with poppler's on the pages.
        if (jpegs && qsizetype(jpegs->size()) == self->m_pages)
            self->m_jpegs = std::move(*jpegs);
        return Opened(std::unique_ptr<ImportFile>(std::move(self)));
    }

    int pageCount() const override { return m_pages; }

    Result<ImportedPage> page(int index) override {
        // An index past the list, or with an empty view, falls through to poppler, which is always
        // loaded when any view is empty.
        if (size_t(index) < m_jpegs.size() && !m_jpegs[size_t(index)].isEmpty()) {
            const QByteArrayView jpeg = m_jpegs[size_t(index)];
            // The offset is taken from where the view points into m_bytes, and m_bytes itself goes
            // into the page, so jpeg() slices the same shared bytes without a copy of the PDF.
            return ImportedPage{{}, m_bytes, jpeg.data() - m_bytes.constData(), jpeg.size(), {}};
        }
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        if (!page)
            return damaged(index);
        const QSizeF points = page->pageSizeF();
        // Page size in points of 1/72 inch scaled to 300 dpi: an A4 page of 595 × 842 points gives
        // about 2479 × 3508 pixels.
        const double width = points.width() / 72 * kRenderDpi, height = points.height() / 72 * kRenderDpi;
        // The size is checked before rendering so an oversized page is refused before any pixels
        // are made; under 1 pixel, as for a zero-size page box, is refused too.
        if (const Status fits = checkPictureSize(qint64(width), qint64(height)); !fits || width < 1 || height < 1)
            return fail<ImportedPage>(Tr::tr("%1 第 %2 页太大，无法导入").arg(m_path).arg(index + 1));
        QImage rendered = page->renderToImage(kRenderDpi, kRenderDpi);
        if (rendered.isNull())
            return damaged(index);
        return ImportedPage{{}, {}, 0, 0, std::move(rendered).convertToFormat(QImage::Format_RGB32)};
    }

private:
    explicit PdfImport(QString path) : m_path(std::move(path)) {}
    Result<ImportedPage> damaged(int index) const {
        return fail<ImportedPage>(Tr::tr("%1 第 %2 页已损坏，无法导入").arg(m_path).arg(index + 1));
    }

    QString m_path;
    QByteArray m_bytes; // never changed: the JPEG views point into it
    std::unique_ptr<Poppler::Document> m_document;
    int m_pages = 0;
    std::vector<QByteArrayView> m_jpegs;
};

} // namespace

ImportFile::~ImportFile() = default;

Result<QImage> pagePicture(const ImportedPage& page) {
    // Only a PDF page kept as JPEG bytes has a null picture.
    if (!page.picture.isNull())
        return page.picture;
    // Decoded at once, so the bytes need not outlive this call.
    const QByteArrayView jpeg = page.jpeg();
    auto picture = Picture::fromBytes(QByteArray::fromRawData(jpeg.data(), jpeg.size()));
    if (!picture)
        return Result<QImage>::failure(picture.error());
    return picture->image().convertToFormat(QImage::Format_RGB32);
}

Result<std::unique_ptr<ImportFile>> ImportFile::open(const QString& path) {
    using Opened = Result<std::unique_ptr<ImportFile>>;
    if (QFileInfo(path).isDir())
        return Opened::failure(Tr::tr("%1 是文件夹，请选择图片或PDF文件").arg(path));
    Result<QByteArray> bytes = readPictureFile(path);
    if (!bytes)
        return Opened::failure(bytes.error());
    // The kind is told by the first bytes: "%PDF-" here, the two TIFF byte-order headers below,
    // and anything else goes to the picture decoder.
    if (bytes->startsWith("%PDF-"))
        return PdfImport::open(path, std::move(bytes).value());
    if (bytes->startsWith(QByteArrayView("II*\0", 4)) || bytes->startsWith(QByteArrayView("MM\0*", 4)))
        return TiffImport::open(path, std::move(bytes).value());
    // The truncation check runs only for picture files; PDF and TIFF judge damage in their own
    // readers.
    if (!isComplete(*bytes))
        return Opened::failure(Tr::tr("%1 不完整（文件被截断），无法导入").arg(path));
    auto picture = Picture::fromBytes(*bytes);
    if (!picture)
        return Opened::failure(Tr::tr("无法导入 %1：%2").arg(path, picture.error()));
    return Opened(std::make_unique<PictureImport>(path, picture->image()));
}

} // namespace vellumo
