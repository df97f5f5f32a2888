#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace vellumo {

/// Rows of one MCU of the YCbCr 4:2:0 pictures we encode.
inline constexpr int kJpegMcuRows = 16;

/// Joins baseline JPEGs of consecutive horizontal stripes of one picture into one JPEG whose
/// restart intervals are the stripes, so that the stripes can be encoded side by side.
/// Every stripe must be encoded alone with the same settings and, but for the last, hold
/// `mcusPerStripe` MCUs (whole MCU rows); `height` is the whole picture's. Encoded alone, a
/// stripe's data is exactly that of a restart interval: its DC predictions start at zero and its
/// last byte is padded with one bits. Nothing when a stripe is not such a JPEG.
std::optional<QByteArray> joinJpegStripes(const std::vector<QByteArray>& stripes, int mcusPerStripe, int height);

} // namespace vellumo
