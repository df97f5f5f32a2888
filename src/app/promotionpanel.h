#pragma once

#include "settings/setting.h"

#include <QObject>

class QLabel;
class QWidget;

namespace vellumo {

class Prompts;

/// Showing: the toggle offers "关闭推荐". Closed for this run: "开启广告". Off (stored, or
/// turned back on for the next run): "开启推荐".
enum class PromotionState { Showing, Closed, Off };

/// The promotion picture with its toggle label.
class PromotionPanel final : public QObject {
    Q_OBJECT
public:
    PromotionPanel(QWidget* client, Settings& settings, Prompts& prompts);

    void restore();
    void connectControls();

    PromotionState state() const { return m_state; }
    QLabel* picture() const { return m_picture; }
    QLabel* toggle() const { return m_toggle; }

private:
    void setState(PromotionState state);
    void onTogglePressed();

    Prompts& m_prompts;
    FlagSetting m_storedOff;
    PromotionState m_state = PromotionState::Showing;
    QLabel* m_picture = nullptr;
    QLabel* m_toggle = nullptr;
};

} // namespace vellumo
