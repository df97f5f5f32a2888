/*
 * Builds a plain struct of widgets at fixed design coordinates: the device and save groups, the
 * promotion picture, the main and image toolbars, the preview with its rulers and scroll bars, and
 * the hidden brightness and percent panels. Every caption is a literal here, with no translation
 * call. The order of the builders is the stacking order, since Qt draws later-created sibling
 * widgets above earlier ones. This is why the brightness and percent panels, built last, cover the
 * preview when they show. The menus come from the caller and are only attached to the drop-down
 * buttons.
 */
#include "app/mainwindowui.h"

#include "app/designgeometry.h"
#include "app/placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace vellumo {

using namespace placement;

namespace {

void buildDeviceGroup(MainWindowUi& ui, QWidget* client) {
    // Coordinates below are relative to the group frame, not the client.
    QFrame* g = ui.deviceGroup = group(client, QStringLiteral("扫描设备"), design::kDeviceGroup);
    // labelled places a caption at the first rectangle and the control at the second, and returns
    // the control.
    ui.deviceList = labelled<QComboBox>(g, QStringLiteral("选择输入设备："), {6, 20, 90, 20}, {92, 18, 150, 22});
    ui.refresh = place<QPushButton>(g, {246, 18, 52, 22}, QStringLiteral("刷新"));
    ui.colourMode = labelled<QComboBox>(g, QStringLiteral("色彩模式："), {6, 42, 66, 20}, {68, 40, 72, 22});
    ui.resolution = labelled<QLineEdit>(g, QStringLiteral("扫描分辨率："), {146, 42, 80, 20}, {224, 40, 44, 22});
    label(g, QStringLiteral("DPI"), {272, 42, 28, 20});
    ui.paperSize = labelled<QComboBox>(g, QStringLiteral("扫描纸张尺寸："), {6, 64, 90, 20}, {92, 62, 90, 22});
    // The paper-size list starts with these three fixed entries.
    ui.paperSize->addItems({QStringLiteral("A4尺寸"), QStringLiteral("A3尺寸"), QStringLiteral("自定义")});
    ui.paperWidth = labelled<QLineEdit>(g, QStringLiteral("扫描宽度："), {6, 86, 66, 20}, {68, 84, 52, 22});
    ui.paperHeight = labelled<QLineEdit>(g, QStringLiteral("扫描高度："), {146, 86, 66, 20}, {212, 84, 52, 22});
    ui.overlay = place<QCheckBox>(g, {6, 106, 136, 20}, QStringLiteral("启用扫描叠加模式"));
    label(g, QStringLiteral("透明颜色："), {146, 107, 66, 20});
    // The colour button has no caption of its own, so the accessible name below carries its label
    // text.
    ui.transparentColour = place<QPushButton>(g, {212, 106, 52, 20});
    ui.transparentColour->setAccessibleName(QStringLiteral("透明颜色："));
    ui.background = labelled<QLineEdit>(g, QStringLiteral("加入背景："), {6, 128, 66, 20}, {68, 127, 140, 22});
    ui.backgroundBrowse = place<QPushButton>(g, {210, 127, 42, 22}, QStringLiteral("浏览"));
    ui.backgroundClear = place<QPushButton>(g, {254, 127, 44, 22}, QStringLiteral("清除"));
    // A caption only; the width and height fields below carry their own labels.
    label(g, QStringLiteral("图片像素："), {6, 150, 66, 20});
    ui.pixelWidth = labelled<QLineEdit>(g, QStringLiteral("宽度："), {68, 150, 40, 20}, {104, 148, 60, 20});
    ui.pixelHeight = labelled<QLineEdit>(g, QStringLiteral("高度："), {172, 150, 40, 20}, {208, 148, 60, 20});
}

void buildSaveGroup(MainWindowUi& ui, QWidget* client) {
    QFrame* g = ui.saveGroup = group(client, QStringLiteral("保存设置"), design::kSaveGroup);
    ui.saveFolder = labelled<QLineEdit>(g, QStringLiteral("保存位置："), {6, 22, 66, 20}, {68, 20, 182, 22});
    ui.saveFolderBrowse = place<QPushButton>(g, {252, 20, 46, 22}, QStringLiteral("浏览"));
    ui.saveFormat = labelled<QComboBox>(g, QStringLiteral("保存格式："), {6, 48, 66, 20}, {68, 46, 72, 22});
    // A slider from 1 to 10 that starts at 10. The number label beside it starts at "10" to match.
    ui.quality = labelled<QSlider>(g, QStringLiteral("图片质量："), {6, 74, 66, 20}, {68, 74, 190, 20});
    ui.quality->setOrientation(Qt::Horizontal);
    ui.quality->setRange(1, 10);
    ui.quality->setValue(10);
    ui.qualityValue = label(g, QStringLiteral("10"), {264, 74, 34, 20});
    ui.manualSave = place<QPushButton>(g, {6, 100, 140, 24}, QStringLiteral("手动保存"));
    ui.saveAndOpen = place<QPushButton>(g, {154, 100, 144, 24}, QStringLiteral("保存并打开目录"));
}

void buildLeftColumn(MainWindowUi& ui, QWidget* client) {
    buildDeviceGroup(ui, client);
    buildSaveGroup(ui, client);


    // The promotion picture sits directly on the client, outside both groups.
    ui.promotionPicture = place<QLabel>(client, design::kPromotionPicture);
    ui.promotionPicture->setAccessibleName(QStringLiteral("推荐图片"));
    ui.promotionPicture->setScaledContents(true);
    // The toggle is a child of the picture, so it moves and hides with it.
    ui.promotionToggle = place<QLabel>(ui.promotionPicture, design::kPromotionToggle, QStringLiteral("关闭推荐"));
    // Its background is translucent, so the picture shows through behind the toggle.
    ui.promotionToggle->setAttribute(Qt::WA_TranslucentBackground);
    ui.promotionToggle->setCursor(Qt::PointingHandCursor);

    ui.updateStatus = place<QLabel>(client, design::kUpdateStatus, QStringLiteral("正在检测更新..."));
}

QToolButton* dropDownButton(QToolBar* bar, QAction* action, QMenu* menu) {
    // qobject_cast yields null if the toolbar made no tool button for the action.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    button->setMenu(menu);
    // The button is split: its main part triggers the action, and its arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

void buildMainToolbar(MainWindowUi& ui, QWidget* client, const MainMenus& menus) {
    ui.mainToolbar = place<QToolBar>(client, design::kMainToolbar);
    ui.mainToolbar->setAccessibleName(QStringLiteral("主工具栏"));
    ui.mainToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Fifteen captions share 919 pixels: keep the buttons' padding tight.
    ui.mainToolbar->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 2px; }"));
    // nullptr marks a separator. Counting separators, indexes 2, 6 and 8 are the ID-card, split
    // and compose buttons used below.
    const char* captions[15] = {"普通扫描", "普通复印", "证件复印", nullptr, "自动输稿模式", "连续扫描证件",
                                "分割保存", "打开保存目录", "PDF合成", nullptr, "自营商城", nullptr,
                                "帮助中心", "联系客服", "识别图中文字"};
    // Separators are stored too, so indexes into mainButtons match the caption table.
    for (const char* caption : captions)
        ui.mainButtons << (caption ? ui.mainToolbar->addAction(QString::fromUtf8(caption))
                                   : ui.mainToolbar->addSeparator());
    // mainDropDowns always holds the ID, split and compose buttons, in that order.
    ui.mainDropDowns << dropDownButton(ui.mainToolbar, ui.mainButtons[2], menus.idMenu)
                     << dropDownButton(ui.mainToolbar, ui.mainButtons[6], menus.splitMenu)
                     << dropDownButton(ui.mainToolbar, ui.mainButtons[8], menus.composeMenu);
}

void buildPreview(MainWindowUi& ui, QWidget* client) {
    ui.imageToolbar = place<QToolBar>(client, design::kImageToolbar);
    ui.imageToolbar->setAccessibleName(QStringLiteral("图像工具栏"));
    ui.imageToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Ten entries with separators, so index 9 is the brightness button.
    const char* captions[10] = {"裁减", nullptr, "旋转90°", "旋转270°", "自由旋转", nullptr, "1:1", "缩放显示",
                                nullptr, "亮度"};
    for (const char* caption : captions)
        ui.imageButtons << (caption ? ui.imageToolbar->addAction(QString::fromUtf8(caption))
                                    : ui.imageToolbar->addSeparator());
    ui.imageButtons[9]->setToolTip(QStringLiteral("调节亮度"));

    ui.previewFrame = place<QFrame>(client, design::kPreviewFrame);
    ui.previewFrame->setFrameShape(QFrame::Box);
    ui.previewFrame->setAccessibleName(QStringLiteral("预览"));
    const int ruler = design::kRulerThickness;
    // The horizontal ruler starts one ruler thickness in from the left, and the vertical ruler
    // starts one thickness down. This leaves the top-left corner empty.
    ui.horizontalRuler = place<QLabel>(ui.previewFrame, QRect(ruler, 0, design::kPreviewFrame.width(), ruler));
    ui.verticalRuler = place<QLabel>(ui.previewFrame, QRect(0, ruler, ruler, design::kPreviewFrame.height()));
    // The board starts with zero size at the ruler corner, so it takes no space until it is given
    // a size.
    ui.board = place<QLabel>(ui.previewFrame, QRect(ruler, ruler, 0, 0));
    ui.board->setAccessibleName(QStringLiteral("画板"));
    // The board only takes focus on a click, not through the tab key.
    ui.board->setFocusPolicy(Qt::ClickFocus);

    ui.verticalScroll = place<QScrollBar>(client, design::kVerticalScroll, Qt::Vertical);
    ui.horizontalScroll = place<QScrollBar>(client, design::kHorizontalScroll, Qt::Horizontal);
    ui.verticalScroll->setAccessibleName(QStringLiteral("垂直滚动条"));
    ui.horizontalScroll->setAccessibleName(QStringLiteral("水平滚动条"));
    // The corner cover fills its background and covers the square where the two scroll bars meet.
    ui.cornerCover = place<QWidget>(client, design::kCornerCover);
    ui.cornerCover->setAutoFillBackground(true);
}

void buildBrightnessPanel(MainWindowUi& ui, QWidget* client) {
    QFrame* p = ui.brightnessPanel = place<QFrame>(client, design::kBrightnessPanel);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setAccessibleName(QStringLiteral("亮度"));
    ui.brightnessSlider = place<QSlider>(p, {4, 4, 460, 24}, Qt::Horizontal);
    // The slider runs from 0 to 200 and starts at 100, the middle value.
    ui.brightnessSlider->setRange(0, 200);
    ui.brightnessSlider->setValue(100);
    ui.brightnessSlider->setAccessibleName(QStringLiteral("亮度"));
    ui.brightnessValue = place<QLabel>(p, {194, 30, 80, 16});
    // The before and after previews sit side by side and scale their pictures to fit their boxes.
    ui.brightnessBefore = place<QLabel>(p, {4, 48, 224, 316});
    ui.brightnessAfter = place<QLabel>(p, {240, 48, 224, 316});
    ui.brightnessBefore->setScaledContents(true);
    ui.brightnessAfter->setScaledContents(true);
    ui.ignoreWhite = place<QCheckBox>(p, {4, 368, 80, 20}, QStringLiteral("忽略白色"));
    ui.allowedDifference = labelled<QLineEdit>(p, QStringLiteral("允许差值："), {88, 367, 56, 20}, {144, 369, 32, 20});
    ui.brightnessDone = place<QPushButton>(p, {192, 368, 128, 20}, QStringLiteral("完成"));
    ui.brightnessCancel = place<QPushButton>(p, {336, 368, 128, 20}, QStringLiteral("取消"));
    // The panel is hidden until it is opened.
    p->hide();
}

QFrame* percentPanel(QWidget* client, const QString& caption, QLabel** percent) {
    // Placed at the client origin; the layout rule moves it later.
    auto* panel = place<QFrame>(client, QRect(QPoint(0, 0), design::kProgressPanel));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->setAccessibleName(caption);
    auto* title = label(panel, caption, {0, 8, design::kProgressPanel.width(), 20});
    title->setAlignment(Qt::AlignCenter);
    *percent = label(panel, QStringLiteral("0%"), {0, 34, design::kProgressPanel.width(), 20});
    (*percent)->setAlignment(Qt::AlignCenter);
    // Every percent panel starts hidden.
    panel->hide();
    return panel;
}

void buildPanels(MainWindowUi& ui, QWidget* client) {
    buildBrightnessPanel(ui, client);
    ui.progressPanel = percentPanel(client, QStringLiteral("正在处理图片"), &ui.progressPercent);
    // Both panels have the same size; the window later moves the waiting panel onto the progress
    // panel's corner.
    ui.waitingPanel = percentPanel(client, QStringLiteral("正在搜索"), &ui.waitingPercent);
}

} // namespace

MainWindowUi buildMainWindowUi(QWidget* client, const MainMenus& menus) {
    // The toolbar is built first so that the later widgets stack above it; the panels are built
    // last so they cover the rest.
    MainWindowUi ui;
    buildMainToolbar(ui, client, menus);
    buildLeftColumn(ui, client);
    buildPreview(ui, client);
    buildPanels(ui, client);
    return ui;
}

} // namespace vellumo
