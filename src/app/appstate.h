#pragma once

#include "collection/filenaming.h"
#include "scanning/scansettings.h"
#include "document/scanstate.h"

#include <QString>
#include <cstdint>

namespace vellumo {

enum class IdSubMode { Copy, Scan };

/// The in-memory state the main window and the procedures share; one per application.
struct AppState {
    ScanState scan;
    /// 0x00BBGGRR colour of the picker "透明颜色：".
    std::uint32_t transparentColour = 0;
    IdSubMode idSubMode = IdSubMode::Copy;
    NamingState naming;
    QString shareName;
    /// Millimetres of "A4尺寸" and "A3尺寸".
    PaperSize paperSizes[2];
};

} // namespace vellumo
