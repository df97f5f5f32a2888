#pragma once

#include <cstdint>

namespace vellumo {

struct MainContext;

/// Connects the scan-parameter and scan-option controls to their settings.
void connectScanControls(MainContext& context);

/// Fills the millimetre fields from the chosen paper size and enables them only for "自定义".
void applyPaperSizeChoice(MainContext& context);
/// Shows a 0x00BBGGRR colour in the picker "透明颜色：" and keeps it in the state.
void setTransparentColour(MainContext& context, std::uint32_t colour);

} // namespace vellumo
