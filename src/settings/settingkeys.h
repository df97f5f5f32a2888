#pragma once

#include <QString>

/// Names of the keys of section "设置" in "boot.ini".
namespace vellumo::keys {

inline const QString kSection = QStringLiteral("设置");

inline const QString kResolution = QStringLiteral("分辨率");
inline const QString kColourMode = QStringLiteral("色彩模式");
inline const QString kImageFormat = QStringLiteral("图片格式");
inline const QString kJpegQuality = QStringLiteral("JPG质量");
inline const QString kSaveFolder = QStringLiteral("保存目录");
inline const QString kPixelWidth = QStringLiteral("保存图片宽度");
inline const QString kPixelHeight = QStringLiteral("保存图片高度");
inline const QString kDefaultDevice = QStringLiteral("默认机器");
inline const QString kShowScannerDialog = QStringLiteral("提示界面");
inline const QString kOverlay = QStringLiteral("扫描叠加");
inline const QString kTransparentColour = QStringLiteral("白色透明");
inline const QString kLowResolutionSilenced = QStringLiteral("偏小");
inline const QString kFeederMode = QStringLiteral("输稿器模式");
inline const QString kIdMode = QStringLiteral("证件模式");
inline const QString kColourTolerance = QStringLiteral("色差值");
inline const QString kBackgroundTolerance = QStringLiteral("背景色差值");
inline const QString kBackgroundCorrection = QStringLiteral("背景矫正模式");
inline const QString kBrightnessDifference = QStringLiteral("亮度色差");
inline const QString kIgnoreWhite = QStringLiteral("忽略白色");
inline const QString kAutoSave = QStringLiteral("自动保存");
inline const QString kIdCopyAutoSave = QStringLiteral("证件复印自动保存");
inline const QString kIdScanAutoSave = QStringLiteral("证件扫描自动保存");
inline const QString kCustomName = QStringLiteral("自定义名称");
inline const QString kCustomReset = QStringLiteral("自定义重置");
inline const QString kNameCounter = QStringLiteral("命名次数");
inline const QString kResetDate = QStringLiteral("重置时间");
inline const QString kAutoRotate = QStringLiteral("自动旋转");
inline const QString kShare = QStringLiteral("共享");
inline const QString kSearchShare = QStringLiteral("搜索共享");
inline const QString kShareName = QStringLiteral("共享名");
inline const QString kSharedDevices = QStringLiteral("共享机器");
inline const QString kShareKey = QStringLiteral("共享密钥");
inline const QString kIgnoreUpdates = QStringLiteral("关闭更新");
inline const QString kPromotionOff = QStringLiteral("关闭广告");
inline const QString kShortcutOffered = QStringLiteral("快捷方式");
inline const QString kNoticeShown = QStringLiteral("提示信息1");

} // namespace vellumo::keys
