#pragma once

#include "document/modeflags.h"

#include <QImage>
#include <QString>

namespace vellumo {

/// The state that starting an acquisition and handling its images share.
struct ScanState {
    ModeFlags flags;
    /// "0" idle, "2" serving a remote scan, "3" local scan under way.
    QString hostState = QStringLiteral("0");
    /// The last acquisition ended in an error: a save waiting for its page stops waiting.
    bool acquisitionFailed = false;
    int colourTolerance = 0;
    int backgroundTolerance = 0;
    /// The page kept by a capture-only acquisition.
    QImage capturedImage;
};

} // namespace vellumo
