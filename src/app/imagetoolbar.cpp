#include "app/imagetoolbar.h"

#include "app/designgeometry.h"
#include "app/placement.h"

#include <QAction>
#include <QToolBar>

namespace vellumo {

namespace {

constexpr ToolbarEntry<ImageButton> kButtons[] = {
    {ImageButton::Crop, "裁减"},
    kSeparator,
    {ImageButton::TurnRight, "旋转90°"},
    {ImageButton::TurnLeft, "旋转270°"},
    {ImageButton::FreeTurn, "自由旋转"},
    kSeparator,
    {ImageButton::NaturalSize, "1:1"},
    {ImageButton::FitToView, "缩放显示"},
    kSeparator,
    {ImageButton::Brightness, "亮度"},
    kSeparator,
    {ImageButton::AutoCrop, QT_TR_NOOP("自动裁切")},
};

} // namespace

ImageToolbar::ImageToolbar(QWidget* client)
    : m_bar(placement::place<QToolBar>(client, design::kImageToolbar)),
      m_actions(m_bar, kButtons, [this](ImageButton button) { Q_EMIT pressed(button); }) {
    m_bar->setAccessibleName(QStringLiteral("图像工具栏"));
    action(ImageButton::Brightness)->setToolTip(QStringLiteral("调节亮度"));
}

} // namespace vellumo
