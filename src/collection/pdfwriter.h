#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "recognition/recognisedpage.h"

namespace vellumo {

/// Writes one page per image into a PDF at `pdfPath`, each page the image's size at 96 pixels
/// per inch (pixels / 1.333 points); a page that would fall outside the PDF page limits (3 to
/// 14400 points a side) is scaled into them, the picture still filling it. JPEG files are
/// embedded as they are, PNG files as lossless images; anything else, or a file the PDF library
/// cannot read, goes through "temp.jpg" (and if need be "temp.bmp") in `programDirectory`.
/// Returns the error text, empty on success: one "\r\n文件： <path>  错误信息：文件错误 0x0k"
/// line per image that gave no page (the other pages are still written; a path holding a NUL
/// gets a line of its own), or a line saying the PDF file itself could not be written. The
/// document is written to a temporary file beside the target and renamed over it only when
/// complete, so a failure never leaves a partial file at `pdfPath`.
/// `textLayers`, when given, holds for each image the words laid invisibly over its page
/// (see drawTextLayer); the image itself is embedded the same way with or without them.
QString writePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                 const std::vector<std::optional<RecognisedPage>>& textLayers = {});

/// One line of the writer's error text: "\r\n文件： <path>  错误信息：<what>".
QString pdfErrorLine(const QString& path, const QString& what);

} // namespace vellumo
