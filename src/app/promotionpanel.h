#pragma once

#include "settings/setting.h"
#include "updates/promotionreel.h"

#include <QObject>
#include <QUrl>

class QLabel;
class QWidget;

namespace vellumo {

class Prompts;
class Shell;

/// Showing: the toggle offers "关闭推荐". Closed for this run: "开启广告". Off (stored, or
/// turned back on for the next run): "开启推荐".
enum class PromotionState { Showing, Closed, Off };

/// The promotion picture with its toggle label. A release on the picture opens the link of the
/// entry on show, or the default link while no entry is loaded.
class PromotionPanel final : public QObject {
    Q_OBJECT
public:
    PromotionPanel(QWidget* client, Settings& settings, Prompts& prompts, Shell& shell, QUrl defaultLink);

    void restore();
    void connectControls();
    /// Whether loaded pictures are to be shown: the promotion is not switched off.
    bool wanted() const { return m_state == PromotionState::Showing; }
    /// Starts showing the loaded entries, unless the promotion was switched off meanwhile.
    void show(const std::vector<PromotionEntry>& entries);
    const PromotionReel& reel() const { return m_reel; }

    PromotionState state() const { return m_state; }
    QLabel* picture() const { return m_picture; }
    QLabel* toggle() const { return m_toggle; }

private:
    void setState(PromotionState state);
    void onTogglePressed();
    void onPictureReleased();

    Prompts& m_prompts;
    Shell& m_shell;
    QUrl m_defaultLink;
    PromotionReel m_reel;
    FlagSetting m_storedOff;
    PromotionState m_state = PromotionState::Showing;
    QLabel* m_picture = nullptr;
    QLabel* m_toggle = nullptr;
};

} // namespace vellumo
