#pragma once

#include "settings/setting.h"

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace vellumo {

/// The hidden brightness panel over the preview: slider, before and after pictures, "忽略白色"
/// and "允许差值：", which it stores.
class BrightnessPanel final : public QObject {
    Q_OBJECT
public:
    BrightnessPanel(QWidget* client, Settings& settings);

    /// Shows the stored values; nothing is written back.
    void restore();
    /// From now on every change the user makes is stored.
    void connectStorage();

    bool ignoreWhite() const;
    /// "允许差值：" as a number.
    int allowedDifference() const;

    QFrame* panel() const { return m_panel; }
    QSlider* slider() const { return m_slider; }
    QCheckBox* ignoreWhiteBox() const { return m_ignoreWhite; }
    QLineEdit* allowedDifferenceField() const { return m_allowedDifference; }

private:
    void build(QWidget* client);

    FlagSetting m_storedIgnoreWhite;
    TextSetting m_storedDifference;

    QFrame* m_panel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_before = nullptr;
    QLabel* m_after = nullptr;
    QCheckBox* m_ignoreWhite = nullptr;
    QLineEdit* m_allowedDifference = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vellumo
