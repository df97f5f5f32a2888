/*
 * Fixed rectangles of the main window's regions, as left, top, width and height, plus the window's
 * position and size and two thicknesses. The panels place their frames by these values.
 */
#pragma once

#include <QRect>

/// Design positions and sizes of the main window's regions, in client pixels.
namespace vellumo::design {

inline constexpr QPoint kWindowPosition{50, 50};
inline constexpr QSize kWindowSize{1080, 905};

inline constexpr QRect kMainToolbar{0, 0, 919, 28};
inline constexpr QRect kDeviceGroup{0, 65, 304, 171};
inline constexpr QRect kSaveGroup{0, 238, 304, 130};
inline constexpr QRect kScanList{0, 368, 303, 144};
inline constexpr QRect kPromotionPicture{0, 512, 303, 303};
inline constexpr QRect kPromotionToggle{247, 0, 48, 24};
inline constexpr QRect kUpdateStatus{0, 816, 304, 24};
inline constexpr QRect kImageToolbar{304, 60, 616, 42};
inline constexpr QRect kPreviewFrame{304, 104, 600, 776};
inline constexpr QRect kVerticalScroll{903, 129, 18, 711};
inline constexpr QRect kHorizontalScroll{329, 838, 574, 18};
inline constexpr QRect kCornerCover{904, 840, 18, 18};
// 468 by 392 holds the brightness panel's widgets, which reach x 464 (slider) and y 388 (buttons).
inline constexpr QRect kBrightnessPanel{360, 104, 468, 392};
inline constexpr QRect kPreviewBox{306, 104, 300, 466};
inline constexpr QRect kPreviewBoxClose{276, 4, 20, 20};
inline constexpr QSize kProgressPanel{220, 64};

inline constexpr int kRulerThickness = 24;
inline constexpr int kScrollBarThickness = 18;

} // namespace vellumo::design
