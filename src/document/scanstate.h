#pragma once

#include <QString>

namespace vellumo {

/// The state that starting acquisitions and handling their images share.
struct ScanState {
    /// "0" idle, "2" serving a remote scan, "3" local scan under way.
    QString hostState = QStringLiteral("0");
    int colourTolerance = 0;
    int backgroundTolerance = 0;
};

} // namespace vellumo
