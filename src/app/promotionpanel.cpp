/*
 * Builds the promotion picture with its toggle label and runs a three-state switch: Showing,
 * Closed for this run, or Off. The expected order is: the constructor starts in Showing; restore
 * applies the stored off flag; connectControls hooks the toggle, the picture and the reel's
 * pictures; show hands loaded entries to the reel only while Showing. Each toggle press writes the
 * stored flag, so the choice lasts beyond the current run.
 */
#include "app/promotionpanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "ui/eventhooks.h"
#include "updates/weblink.h"

#include <QPixmap>

namespace vellumo {

using namespace placement;

PromotionPanel::PromotionPanel(QWidget* client, Settings& settings, Prompts& prompts, Shell& shell, QUrl defaultLink)
    : m_prompts(prompts), m_shell(shell), m_defaultLink(std::move(defaultLink)),
      m_storedOff(settings, keys::kPromotionOff) {
    m_picture = place<QLabel>(client, design::kPromotionPicture);
    m_picture->setAccessibleName(Tr::tr("推荐图片"));
    m_picture->setScaledContents(true);
    // The toggle is a child of the picture, so its geometry is relative to the picture and it is
    // shown and hidden with it.
    m_toggle = place<QLabel>(m_picture, design::kPromotionToggle);
    m_toggle->setAttribute(Qt::WA_TranslucentBackground);
    m_toggle->setCursor(Qt::PointingHandCursor);
    // Setting the state here gives the toggle its first caption before restore reads the stored
    // flag.
    setState(PromotionState::Showing);
}

void PromotionPanel::restore() {
    // A stored false leaves the panel in Showing; restore only ever switches to Off.
    if (m_storedOff.value())
        setState(PromotionState::Off);
}

void PromotionPanel::connectControls() {
    onLeftPress(m_toggle, [this] { onTogglePressed(); });
    onLeftRelease(m_picture, [this] { onPictureReleased(); });
    connect(&m_reel, &PromotionReel::pictureShown, this,
            [this](const QImage& picture) { m_picture->setPixmap(QPixmap::fromImage(picture)); });
}

void PromotionPanel::show(const std::vector<PromotionEntry>& entries) {
    if (wanted())
        m_reel.load(entries);
}

void PromotionPanel::onPictureReleased() {
    // Releases are ignored unless the panel is Showing.
    if (!wanted())
        return;
    const QUrl link = m_reel.linkToOpen(m_defaultLink);
    // The link, whether the reel's or the default, is opened only if isOpenableLink accepts it.
    if (isOpenableLink(link))
        m_shell.open(link);
}

void PromotionPanel::setState(PromotionState state) {
    m_state = state;
    switch (state) {
    case PromotionState::Showing: m_toggle->setText(Tr::tr("关闭推荐")); break;
    case PromotionState::Closed: m_toggle->setText(Tr::tr("开启广告")); break;
    case PromotionState::Off: m_toggle->setText(Tr::tr("开启推荐")); break;
    }
}

void PromotionPanel::onTogglePressed() {
    // Example: the first press in Showing stores true, stops the reel, clears the picture and
    // moves to Closed. A second press stores false and moves to Off, and the picture stays empty
    // until the next run. Any later press stays in Off and stores false again.
    if (m_state == PromotionState::Showing) {
        m_storedOff.set(true);
        setState(PromotionState::Closed);
        m_reel.stop();
        m_picture->setPixmap(QPixmap());
        m_prompts.message(Tr::tr("广告已关闭"), PromptIcon::Information);
        return;
    }
    setState(PromotionState::Off);
    m_storedOff.set(false);
    m_prompts.message(Tr::tr("推荐信息将在下次运行开启"), PromptIcon::Information);
}

} // namespace vellumo
