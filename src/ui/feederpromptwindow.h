#pragma once

#include <QDialog>

class QPushButton;

namespace vellumo {

/// Feeder mode 1's modal window "提示", shown while the feeder delivers its sheets: "停止"
/// closes it (which ends the batch); "合成PDF" asks for the batch's PDF and leaves it open.
class FeederPromptWindow final : public QDialog {
    Q_OBJECT
public:
    explicit FeederPromptWindow(QWidget* parent = nullptr);

    QPushButton* stopButton() const { return m_stop; }
    QPushButton* composeButton() const { return m_compose; }

Q_SIGNALS:
    void composeRequested();

private:
    QPushButton* m_stop;
    QPushButton* m_compose;
};

} // namespace vellumo
