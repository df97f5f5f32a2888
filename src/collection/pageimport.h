#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace vellumo {

/// One page an import brings in, in one of three forms.
struct ImportedPage {
    /// A picture file (JPEG, PNG, BMP, GIF) listed as it is; `picture` holds its pixels.
    QString file;
    /// A PDF page that is one JPEG: its bytes, to be saved as they are, are `jpeg()`, a piece of
    /// the PDF's bytes held here (shared, not copied: a page is megabytes); `picture` is null.
    QByteArray pdf;
    qsizetype jpegAt = 0;
    qsizetype jpegSize = 0;
    /// A TIFF frame or a rendered PDF page, to be saved; or a picture file's pixels.
    QImage picture;

    QByteArrayView jpeg() const { return QByteArrayView(pdf).sliced(jpegAt, jpegSize); }
};

/// The page's pixels, decoding a JPEG page's bytes when need be.
Result<QImage> pagePicture(const ImportedPage& page);

/// A file opened for import: JPEG, PNG, BMP or GIF pictures (one page), TIFF (a page per frame)
/// and PDF (a page per page: one that is a single JPEG is taken as those bytes, any other is
/// rendered at 300 dpi). The kind is told by the content, not the name. Pages are read one at a
/// time, so a long import can report progress, stop between pages and hold one page at most.
/// Opening refuses, with a message naming the file, what is not a regular file of at most the
/// picture file limit (a folder, a FIFO), an unknown kind, a damaged or truncated file, a PDF with
/// a password or without pages. Not thread-bound: open on one thread, read on another.
class ImportFile {
public:
    virtual ~ImportFile();

    static Result<std::unique_ptr<ImportFile>> open(const QString& path);

    virtual int pageCount() const = 0;
    /// Page `index` (0-based); a damaged page or one past the picture limits gives a message.
    virtual Result<ImportedPage> page(int index) = 0;
};

} // namespace vellumo
