#include "collection/pdfwriter.h"

#include "imaging/bmpcodec.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "imaging/imageconverter.h"
#include "imaging/picture.h"

#include <QFile>
#include <QFileInfo>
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

class Composer {
public:
    Composer(HPDF_Doc doc, PdfError& error, const QString& programDirectory)
        : m_doc(doc), m_error(error), m_tempJpg(inFolder(programDirectory, QStringLiteral("temp.jpg"))),
          m_tempBmp(inFolder(programDirectory, QStringLiteral("temp.bmp"))) {}

    /// Adds the page for one image; the error number (1 to 3) when it gave none, 0 otherwise.
    int addPage(const QString& path) {
        const QString ext = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        HPDF_Image image = nullptr;
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpega"))
            image = loaded(HPDF_LoadJpegImageFromFile(m_doc, QFile::encodeName(path).constData()));
        else if (ext == QLatin1String("png"))
            image = loaded(HPDF_LoadPngImageFromFile(m_doc, QFile::encodeName(path).constData()));
        int failure = 0;
        if (!image)
            image = fallback(path, failure);
        if (!image)
            return failure;
        return draw(image) ? 0 : 1;
    }

private:
    /// The image when the library read it (non-zero width); the library's error state is
    /// cleared either way, since it refuses every later call while an error is pending.
    HPDF_Image loaded(HPDF_Image image) {
        const bool readable = image && HPDF_Image_GetWidth(image) != 0;
        HPDF_ResetError(m_doc);
        m_error = {};
        return readable ? image : nullptr;
    }

    HPDF_Image loadTempJpg() {
        return loaded(HPDF_LoadJpegImageFromFile(m_doc, QFile::encodeName(m_tempJpg).constData()));
    }

    HPDF_Image fallback(const QString& path, int& failure) {
        QFile::remove(m_tempJpg);
        if (convertPicture(path, m_tempJpg, true) == kConversionOk)
            if (HPDF_Image image = loadTempJpg())
                return image;
        if (convertPicture(path, m_tempBmp, false) != kConversionOk) {
            failure = 3;
            return nullptr;
        }
        if (convertPicture(m_tempBmp, m_tempJpg, true) != kConversionOk) {
            failure = 2;
            return nullptr;
        }
        HPDF_Image image = loadTempJpg();
        if (!image)
            failure = 1;
        return image;
    }

    bool draw(HPDF_Image image) {
        const auto w = HPDF_REAL(HPDF_Image_GetWidth(image) / kPixelsPerPoint);
        const auto h = HPDF_REAL(HPDF_Image_GetHeight(image) / kPixelsPerPoint);
        HPDF_Page page = HPDF_AddPage(m_doc);
        const bool drawn = page && HPDF_Page_SetWidth(page, w) == HPDF_OK && HPDF_Page_SetHeight(page, h) == HPDF_OK
            && HPDF_Page_DrawImage(page, image, 0, 0, w, h) == HPDF_OK;
        if (!drawn) {
            HPDF_ResetError(m_doc);
            m_error = {};
        }
        return drawn;
    }

    HPDF_Doc m_doc;
    PdfError& m_error;
    QString m_tempJpg;
    QString m_tempBmp;
};

QString errorLine(const QString& path, const QString& what) {
    return QStringLiteral("\r\n文件： ") + path + QStringLiteral("  错误信息：") + what;
}

/// The finished document from the library's memory stream.
bool documentBytes(HPDF_Doc doc, QByteArray& out) {
    if (HPDF_SaveToStream(doc) != HPDF_OK)
        return false;
    const qsizetype total = qsizetype(HPDF_GetStreamSize(doc));
    out.resize(total);
    qsizetype done = 0;
    while (done < total) {
        HPDF_UINT32 size = HPDF_UINT32(total - done);
        const HPDF_STATUS status = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data() + done), &size);
        done += qsizetype(size);
        if (status == HPDF_STREAM_EOF || size == 0)
            break;
        if (status != HPDF_OK)
            return false;
    }
    return done == total;
}

} // namespace

QString writePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory) {
    PdfError error;
    PdfDoc doc(HPDF_New(onPdfError, &error));
    if (!doc)
        return errorLine(pdfPath, QStringLiteral("无法创建PDF文档"));
    if (HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL) != HPDF_OK
        || HPDF_SetPageMode(doc.get(), HPDF_PAGE_MODE_USE_NONE) != HPDF_OK)
        return errorLine(pdfPath, QStringLiteral("无法创建PDF文档 (0x%1)").arg(error.code, 4, 16, QLatin1Char('0')));

    QString errors;
    Composer composer(doc.get(), error, programDirectory);
    for (const QString& path : imagePaths)
        if (const int failure = composer.addPage(path))
            errors += errorLine(path, QStringLiteral("文件错误 0x0%1").arg(failure));

    QByteArray bytes;
    if (!documentBytes(doc.get(), bytes))
        errors += errorLine(pdfPath, QStringLiteral("PDF文件生成失败 (0x%1)").arg(error.code, 4, 16, QLatin1Char('0')));
    else if (!writeFileAtomically(pdfPath, bytes))
        errors += errorLine(pdfPath, QStringLiteral("PDF文件写入失败"));
    return errors;
}

} // namespace vellumo
