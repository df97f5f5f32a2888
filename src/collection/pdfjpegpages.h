#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace vellumo {

/// For every page of a PDF, in page order: the bytes of the JPEG the page consists of, when all
/// it does is draw one JPEG image (DCT-coded, RGB or grey, no decode array), as a view into `pdf`
/// (nothing is copied); an empty view for any other page. Nothing when the file's structure is
/// not the plain kind read here (a cross-reference table with a trailer naming the catalogue,
/// pages reachable through /Kids) or it is encrypted: the caller then renders every page. Reads
/// only within `pdf`, with limits on nesting, page count and inflated content, so any input is
/// safe.
std::optional<std::vector<QByteArrayView>> singleJpegPages(QByteArrayView pdf);

} // namespace vellumo
