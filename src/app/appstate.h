#pragma once

#include "scanning/modeflags.h"

#include <QString>
#include <cstdint>

namespace vellumo {

enum class IdSubMode { Copy, Scan };

/// Paper sizes in millimetres for the built-in choices of "扫描纸张尺寸：".
struct PaperSize {
    double width = 0;
    double height = 0;
};

/// The in-memory state the main window and the procedures share; one per application.
struct AppState {
    ModeFlags flags;
    /// 0x00BBGGRR colour of the picker "透明颜色：".
    std::uint32_t transparentColour = 0;
    int colourTolerance = 0;
    int backgroundTolerance = 0;
    IdSubMode idSubMode = IdSubMode::Copy;
    QString customName;
    bool dailyCounterReset = false;
    QString shareName;
    QString hostState = QStringLiteral("0");
    PaperSize paperSizes[2];
};

} // namespace vellumo
