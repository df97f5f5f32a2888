#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vellumo {

class FeederRun;
enum class FeederRunState;

/// Feeder mode 2's modal window "正在进行自动输稿扫描". "开始" starts the run with the count of
/// "扫描次数：" and reads "暂停" while the run takes sheets; "终止" and closing the window end
/// the run after the current sheet. The run never blocks the window.
class FeederRunWindow final : public QDialog {
    Q_OBJECT
public:
    explicit FeederRunWindow(FeederRun& run, QWidget* parent = nullptr);

    QLineEdit* countField() const { return m_count; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }

protected:
    void done(int result) override;

private:
    void showState(FeederRunState state);

    FeederRun& m_run;
    QLineEdit* m_count;
    QPushButton* m_start;
    QPushButton* m_stop;
};

} // namespace vellumo
