#include "app/imagetoolbar.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "app/toolbarentries.h"

#include <QAction>
#include <QToolBar>

namespace vellumo {

ImageToolbar::ImageToolbar(QWidget* client) {
    m_bar = placement::place<QToolBar>(client, design::kImageToolbar);
    m_bar->setAccessibleName(QStringLiteral("图像工具栏"));
    m_entries = addToolbarEntries(m_bar, {"裁减", nullptr, "旋转90°", "旋转270°", "自由旋转", nullptr, "1:1", "缩放显示",
                                          nullptr, "亮度"},
                                  [this](int position) { Q_EMIT pressed(ImageButton(position)); });
    action(ImageButton::Brightness)->setToolTip(QStringLiteral("调节亮度"));
}

} // namespace vellumo
