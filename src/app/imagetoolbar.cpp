/*
 * Places the image toolbar at its design rectangle and fills it from a constant table of buttons
 * and separators. ToolbarActions turns the table into actions and reports a pressed button through
 * a callback, which this class re-emits as pressed.
 */
#include "app/imagetoolbar.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "platform/tr.h"

#include <QAction>
#include <QToolBar>

namespace vellumo {

namespace {

// The table order is the toolbar order; the "1:1" caption is not marked for translation.
constexpr ToolbarEntry<ImageButton> kButtons[] = {
    {ImageButton::Crop, QT_TRANSLATE_NOOP("Vellumo", "裁减")},
    kSeparator,
    {ImageButton::TurnRight, QT_TRANSLATE_NOOP("Vellumo", "旋转90°")},
    {ImageButton::TurnLeft, QT_TRANSLATE_NOOP("Vellumo", "旋转270°")},
    {ImageButton::FreeTurn, QT_TRANSLATE_NOOP("Vellumo", "自由旋转")},
    kSeparator,
    {ImageButton::NaturalSize, "1:1"},
    {ImageButton::FitToView, QT_TRANSLATE_NOOP("Vellumo", "缩放显示")},
    kSeparator,
    {ImageButton::Brightness, QT_TRANSLATE_NOOP("Vellumo", "亮度")},
    kSeparator,
    {ImageButton::AutoCrop, QT_TRANSLATE_NOOP("Vellumo", "自动裁切")},
};

} // namespace

ImageToolbar::ImageToolbar(QWidget* client)
    : m_bar(placement::place<QToolBar>(client, design::kImageToolbar)),
      m_actions(m_bar, kButtons, [this](ImageButton button) { Q_EMIT pressed(button); }) {
    m_bar->setAccessibleName(Tr::tr("图像工具栏"));
    action(ImageButton::Brightness)->setToolTip(Tr::tr("调节亮度"));
}

} // namespace vellumo
