/*
 * Connects the brightness panel's stored controls and the promotion toggle label to settings. The
 * ignore-white box is stored on each click. The allowed difference is stored as raw text when its
 * field loses focus. A left press on the toggle label switches the promotion off or back on.
 */
#include "app/panelcontrols.h"

#include "ui/eventhooks.h"
#include "app/maincontext.h"
#include "platform/prompts.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace vellumo {

namespace {

/// The caption of the toggle label is the promotion's state.
void onPromotionTogglePressed(MainContext& c) {
    QLabel* toggle = c.ui.promotionToggle;
    // Any caption other than "关闭推荐" takes the else branch, which stores "0" and shows "开启推荐".
    if (toggle->text() == QStringLiteral("关闭推荐")) {
        c.services.settings.write(keys::kPromotionOff, QStringLiteral("1"));
        toggle->setText(QStringLiteral("开启广告"));
        c.ui.promotionPicture->setPixmap(QPixmap());
        c.services.prompts.message(QStringLiteral("广告已关闭"), PromptIcon::Information);
    } else {
        toggle->setText(QStringLiteral("开启推荐"));
        c.services.settings.write(keys::kPromotionOff, QStringLiteral("0"));
        c.services.prompts.message(QStringLiteral("推荐信息将在下次运行开启"), PromptIcon::Information);
    }
}

} // namespace

void connectPanelControls(MainContext& c) {
    QObject::connect(c.ui.ignoreWhite, &QCheckBox::clicked, c.window,
                     [&c](bool on) { c.services.settings.writeFlag(keys::kIgnoreWhite, on); });
    onFocusOut(c.ui.allowedDifference,
               [&c] { c.services.settings.write(keys::kBrightnessDifference, c.ui.allowedDifference->text()); });
    onLeftPress(c.ui.promotionToggle, [&c] { onPromotionTogglePressed(c); });
}

} // namespace vellumo
