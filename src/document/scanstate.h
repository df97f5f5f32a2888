#pragma once

#include "document/modeflags.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace vellumo {

/// The state that starting an acquisition and handling its images share.
struct ScanState {
    ModeFlags flags;
    /// "0" idle, "2" serving a remote scan, "3" local scan under way.
    QString hostState = QStringLiteral("0");
    /// Serial of the last acquisition started (1, 2, …); 0 before the first.
    std::uint64_t acquisition = 0;
    /// The last acquisition that ended without a page: a save waiting for it stops waiting.
    std::uint64_t failedAcquisition = 0;
    int colourTolerance = 0;
    int backgroundTolerance = 0;
    /// The page kept by a capture-only acquisition.
    QImage capturedImage;

    bool failed(std::uint64_t serial) const { return serial != 0 && failedAcquisition == serial; }
};

} // namespace vellumo
