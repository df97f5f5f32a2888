#pragma once

#include "settings/settingkey.h"

#include <QString>
#include <QtGlobal>

namespace vellumo {

/// "输稿器模式1" or "输稿器模式2", as stored.
enum class FeederMode { One = 1, Two = 2 };
/// What the ID-card button does: "证件复印" or "证件扫描", as stored.
enum class IdSubMode { Copy = 0, Scan = 1 };
/// When the custom name's counter starts again at 1, as stored.
enum class NameCounterReset { Daily = 0, Never = 1 };

} // namespace vellumo

/// The keys of section "设置" in "boot.ini", each with its type and the value it reads as when
/// missing. A stored empty text is a value, not a missing key.
namespace vellumo::keys {

inline const QString kSection = QStringLiteral("设置");

inline const SettingKey<QString> kResolution{"分辨率"};
/// The position in the colour-mode list: 彩色, 灰度, 黑白.
inline const SettingKey<int> kColourMode{"色彩模式", 0, {0, 1, 2}};
/// The position in the save-format list: JPG, BMP, PNG, PDF.
inline const SettingKey<int> kImageFormat{"图片格式", 0, {0, 1, 2, 3}};
/// The quality slider's position; missing means the best, 10.
inline const SettingKey<int> kJpegQuality{"JPG质量", 10};
inline const SettingKey<QString> kSaveFolder{"保存目录"};
inline const SettingKey<QString> kPixelWidth{"保存图片宽度"};
inline const SettingKey<QString> kPixelHeight{"保存图片高度"};
inline const SettingKey<QString> kDefaultDevice{"默认机器"};
inline const SettingKey<bool> kShowScannerDialog{"提示界面"};
inline const SettingKey<bool> kOverlay{"扫描叠加"};
/// 0x00BBGGRR.
inline const SettingKey<int> kTransparentColour{"白色透明"};
inline const SettingKey<bool> kLowResolutionSilenced{"偏小"};
inline const SettingKey<FeederMode> kFeederMode{"输稿器模式", FeederMode::One, {FeederMode::One, FeederMode::Two}};
inline const SettingKey<IdSubMode> kIdMode{"证件模式", IdSubMode::Copy, {IdSubMode::Copy, IdSubMode::Scan}};
inline const SettingKey<int> kColourTolerance{"色差值", 0};
inline const SettingKey<int> kBackgroundTolerance{"背景色差值", 0};
inline const SettingKey<bool> kBackgroundCorrection{"背景矫正模式"};
/// The brightness panel's field as typed.
inline const SettingKey<QString> kBrightnessDifference{"亮度色差"};
inline const SettingKey<bool> kIgnoreWhite{"忽略白色"};
inline const SettingKey<bool> kAutoSave{"自动保存"};
inline const SettingKey<bool> kAutoCropAfterScan{"扫描后自动裁切"};
inline const SettingKey<bool> kIdCopyAutoSave{"证件复印自动保存"};
inline const SettingKey<bool> kIdScanAutoSave{"证件扫描自动保存"};
/// Empty: pages are named by date and time.
inline const SettingKey<QString> kCustomName{"自定义名称"};
inline const SettingKey<NameCounterReset> kCustomReset{"自定义重置", NameCounterReset::Never,
                                                       {NameCounterReset::Daily, NameCounterReset::Never}};
/// The last number used in a custom name; 64-bit so that it still counts on past the int limit.
inline const SettingKey<qint64> kNameCounter{"命名次数", 0};
/// The day of the last daily restart, "2024.5.7".
inline const SettingKey<QString> kResetDate{"重置时间"};
/// Degrees: 0, 90, 180 or 270.
inline const SettingKey<int> kAutoRotate{"自动旋转", 0};
inline const SettingKey<bool> kShare{"共享"};
inline const SettingKey<bool> kSearchShare{"搜索共享"};
inline const SettingKey<QString> kShareName{"共享名"};
/// The shared scanners' names, each followed by the byte 0x01.
inline const SettingKey<QString> kSharedDevices{"共享机器"};
inline const SettingKey<QString> kShareKey{"共享密钥"};
/// Other devices may scan over eSCL while sharing is on.
inline const SettingKey<bool> kEsclOn{"eSCL共享"};
/// 0: the first free port of the eSCL range.
inline const SettingKey<int> kEsclPort{"eSCL端口", 0};
/// Empty: the first sharing address; "0.0.0.0": every address.
inline const SettingKey<QString> kEsclAddress{"eSCL地址"};
inline const SettingKey<bool> kIgnoreUpdates{"关闭更新"};
/// Every PDF written carries the recognised words as an invisible text layer.
inline const SettingKey<bool> kPdfRecognition{"PDF文字识别"};
/// The recognition languages joined by '+'.
inline const SettingKey<QString> kRecognitionLanguages{"识别语言", QStringLiteral("chi_sim+eng")};
inline const SettingKey<bool> kPromotionOff{"关闭广告"};
/// Not empty once the desktop shortcut was offered.
inline const SettingKey<QString> kShortcutOffered{"快捷方式"};
/// Not empty once the one-time notice was shown.
inline const SettingKey<QString> kNoticeShown{"提示信息1"};

} // namespace vellumo::keys
