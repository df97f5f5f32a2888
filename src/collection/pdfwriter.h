#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

/// Writes one page per image into a PDF at `pdfPath`, each page the image's size at 96 pixels
/// per inch (pixels / 1.333 points). JPEG files are embedded as they are, PNG files as lossless
/// images; anything else, or a file the PDF library cannot read, goes through "temp.jpg" (and
/// if need be "temp.bmp") in `programDirectory`. Returns the error text, empty on success: one
/// "\r\n文件： <path>  错误信息：文件错误 0x0k" line per image that gave no page (the other pages
/// are still written), or a line saying the PDF file itself could not be written. The document
/// is written to a temporary file beside the target and renamed over it only when complete, so
/// a failure never leaves a partial file at `pdfPath`.
QString writePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory);

} // namespace vellumo
