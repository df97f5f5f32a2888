#include "collection/pdfwriter.h"

#include "collection/pdftextlayer.h"
#include "collection/pendingfile.h"
#include "imaging/bmpcodec.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "imaging/imageconverter.h"
#include "imaging/picture.h"
#include "imaging/picturefile.h"
#include "platform/pathtext.h"
#include "platform/systemerror.h"
#include "platform/tr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <algorithm>
#include <memory>

#include <hpdf.h>

namespace vellumo {

namespace {

constexpr double kPixelsPerPoint = 1.333;

/// The library reports errors through this handler and the status codes; the handler only
/// records the first one, so nothing ever jumps out of the library.
struct PdfError {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onPdfError(HPDF_STATUS code, HPDF_STATUS detail, void* userData) {
    auto* error = static_cast<PdfError*>(userData);
    if (error->code == HPDF_OK) {
        error->code = code;
        error->detail = detail;
    }
}

struct DocFree {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using PdfDoc = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree>;

/// Any picture we can decode, re-encoded as a JPEG or a BMP file; 1 on success.
int convertPicture(const QString& source, const QString& target, bool jpeg) {
    auto picture = Picture::fromFile(source);
    if (!picture || picture->isNull())
        return kConversionSourceInvalid;
    QByteArray bytes;
    if (jpeg) {
        auto encoded = encodeJpeg(picture->image(), 100);
        if (!encoded)
            return kConversionEncoderFailed;
        bytes = std::move(encoded).value();
    } else {
        bytes = encodeBmp(picture->image());
    }
    return writeFileAtomically(target, bytes) ? kConversionOk : kConversionTargetUnwritable;
}

/// The library's pending error code, read before it is cleared: the library refuses every later
/// call while an error is pending, and a cleared code can no longer be reported.
HPDF_STATUS takeError(HPDF_Doc doc, PdfError& error) {
    const HPDF_STATUS code = error.code != HPDF_OK ? error.code : HPDF_GetError(doc);
    HPDF_ResetError(doc);
    error = {};
    return code;
}

QString codeText(HPDF_STATUS code) {
    return QStringLiteral("0x%1").arg(qulonglong(code), 4, 16, QLatin1Char('0'));
}

struct PageBox {
    HPDF_REAL width;
    HPDF_REAL height;
};

/// The page for a picture of w × h pixels: 96 pixels per inch, brought into the library's page
/// limits by scaling both sides alike, so that a tiny or a huge picture still gets its own page
/// instead of an error. Only a picture more than 4800 times as long as it is wide loses its
/// aspect there, with both sides at a limit.
PageBox pageBox(HPDF_UINT w, HPDF_UINT h) {
    const double width = w / kPixelsPerPoint, height = h / kPixelsPerPoint;
    double scale = 1;
    if (std::min(width, height) < HPDF_MIN_PAGE_SIZE)
        scale = HPDF_MIN_PAGE_SIZE / std::min(width, height);
    if (std::max(width, height) * scale > HPDF_MAX_PAGE_SIZE)
        scale = HPDF_MAX_PAGE_SIZE / std::max(width, height);
    const auto fit = [](double side) {
        return std::clamp(HPDF_REAL(side), HPDF_REAL(HPDF_MIN_PAGE_SIZE), HPDF_REAL(HPDF_MAX_PAGE_SIZE));
    };
    return {fit(width * scale), fit(height * scale)};
}

class Composer {
public:
    Composer(HPDF_Doc doc, PdfError& error, const QString& programDirectory)
        : m_doc(doc), m_error(error), m_tempJpg(inFolder(programDirectory, QStringLiteral("temp.jpg"))),
          m_tempBmp(inFolder(programDirectory, QStringLiteral("temp.bmp"))) {}

    /// Adds the page for one image; the error text's line for it when it gave none.
    QString addPage(const QString& path, const RecognisedPage* words = nullptr) {
        if (hasNul(path))
            return pdfErrorLine(nulShown(path), Tr::tr("文件路径含有空字符，无法使用"));
        const QString ext = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        HPDF_Image image = nullptr;
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpega"))
            image = load(path, Kind::Jpeg);
        else if (ext == QLatin1String("png"))
            image = load(path, Kind::Png);
        int failure = 0;
        if (!image)
            image = fallback(path, failure);
        if (!image)
            return pdfErrorLine(path, Tr::tr("文件错误 0x0%1").arg(failure));
        return draw(image, path, words);
    }

private:
    enum class Kind { Jpeg, Png };

    /// The image when the library read it (a picture file of non-zero size), nothing otherwise.
    /// Read through the picture-file checks, so a FIFO or a device never reaches the library.
    HPDF_Image load(const QString& path, Kind kind) {
        const auto bytes = readPictureFile(path);
        if (!bytes || bytes->isEmpty())
            return nullptr;
        const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes->constData());
        const auto size = HPDF_UINT(bytes->size());
        HPDF_Image image = kind == Kind::Png ? HPDF_LoadPngImageFromMem(m_doc, data, size)
                                             : HPDF_LoadJpegImageFromMem(m_doc, data, size);
        const bool readable = image && HPDF_Image_GetWidth(image) != 0 && HPDF_Image_GetHeight(image) != 0;
        takeError(m_doc, m_error); // a picture the library cannot read is no error of the document
        return readable ? image : nullptr;
    }

    HPDF_Image fallback(const QString& path, int& failure) {
        QFile::remove(m_tempJpg);
        if (convertPicture(path, m_tempJpg, true) == kConversionOk)
            if (HPDF_Image image = load(m_tempJpg, Kind::Jpeg))
                return image;
        if (convertPicture(path, m_tempBmp, false) != kConversionOk) {
            failure = 3;
            return nullptr;
        }
        if (convertPicture(m_tempBmp, m_tempJpg, true) != kConversionOk) {
            failure = 2;
            return nullptr;
        }
        HPDF_Image image = load(m_tempJpg, Kind::Jpeg);
        if (!image)
            failure = 1;
        return image;
    }

    /// The page is sized before it is added, so no failure can leave a page of the default size.
    QString draw(HPDF_Image image, const QString& path, const RecognisedPage* words) {
        const PageBox box = pageBox(HPDF_Image_GetWidth(image), HPDF_Image_GetHeight(image));
        HPDF_Page page = HPDF_AddPage(m_doc);
        if (!page || HPDF_Page_SetWidth(page, box.width) != HPDF_OK || HPDF_Page_SetHeight(page, box.height) != HPDF_OK
            || HPDF_Page_DrawImage(page, image, 0, 0, box.width, box.height) != HPDF_OK)
            return pdfErrorLine(path, Tr::tr("PDF页面生成失败 (%1)").arg(codeText(takeError(m_doc, m_error))));
        if (words && !words->words.isEmpty()) {
            if (!m_fonts.ready())
                m_fonts = textLayerFonts(m_doc);
            if (!m_fonts.ready() || !drawTextLayer(page, m_fonts, box.width, box.height, *words))
                return pdfErrorLine(path, Tr::tr("PDF文字层生成失败 (%1)").arg(codeText(takeError(m_doc, m_error))));
        }
        return {};
    }

    HPDF_Doc m_doc;
    TextLayerFonts m_fonts;
    PdfError& m_error;
    QString m_tempJpg;
    QString m_tempBmp;
};

} // namespace

QString pdfErrorLine(const QString& path, const QString& what) {
    return Tr::tr("\r\n文件： ") + path + Tr::tr("  错误信息：") + what;
}

QString writePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                 const std::vector<std::optional<RecognisedPage>>& textLayers) {
    if (hasNul(pdfPath))
        return pdfErrorLine(nulShown(pdfPath), Tr::tr("文件路径含有空字符，无法使用"));
    PdfError error;
    PdfDoc doc(HPDF_New(onPdfError, &error));
    if (!doc)
        return pdfErrorLine(pdfPath, Tr::tr("无法创建PDF文档"));
    if (HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL) != HPDF_OK
        || HPDF_SetPageMode(doc.get(), HPDF_PAGE_MODE_USE_NONE) != HPDF_OK)
        return pdfErrorLine(pdfPath, Tr::tr("无法创建PDF文档 (%1)").arg(codeText(takeError(doc.get(), error))));

    QString errors;
    Composer composer(doc.get(), error, programDirectory);
    for (qsizetype i = 0; i < imagePaths.size(); ++i) {
        const bool layered = size_t(i) < textLayers.size() && textLayers[size_t(i)];
        errors += composer.addPage(imagePaths[i], layered ? &*textLayers[size_t(i)] : nullptr);
    }

    // The library writes the document out as it goes, into a file beside the target: a copy of
    // the whole document in memory, and another as bytes to write, would triple the memory.
    // Each failing step is said with the system's reason (a full disk, a read-only folder).
    errno = 0;
    PendingFile file(QFileInfo(pdfPath).path());
    if (!file.isReserved())
        errors += pdfErrorLine(pdfPath, Tr::tr("PDF文件写入失败（%1）").arg(systemErrorText(errno)));
    else if (HPDF_SaveToFile(doc.get(), QFile::encodeName(file.path()).constData()) != HPDF_OK) {
        const QString why = systemErrorText(errno);
        errors += pdfErrorLine(pdfPath, Tr::tr("PDF文件生成失败 (%1)（%2）").arg(codeText(takeError(doc.get(), error)), why));
    }
    else if (!file.sync() || !file.replace(pdfPath))
        errors += pdfErrorLine(pdfPath, Tr::tr("PDF文件写入失败（%1）").arg(systemErrorText(errno)));
    return errors;
}

} // namespace vellumo
