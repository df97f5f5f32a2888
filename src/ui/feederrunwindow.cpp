/*
 * Builds feeder mode 2's dialog around a FeederRun it does not own and only passes clicks to it.
 * "开始" toggles the run with the typed count, while "终止" and any way of closing the window stop it.
 * The run's stateChanged signal sets the start button's caption and decides whether the count can
 * still be edited.
 */
#include "ui/feederrunwindow.h"

#include "platform/tr.h"
#include "scanning/feederrun.h"
#include "ui/captionroom.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

FeederRunWindow::FeederRunWindow(FeederRun& run, QWidget* parent) : QDialog(parent), m_run(run) {
    setWindowTitle(Tr::tr("正在进行自动输稿扫描"));
    setFixedSize(320, 140);
    auto* label = new QLabel(Tr::tr("扫描次数："), this);
    label->setGeometry(16, 16, 80, 24);
    m_count = new QLineEdit(QStringLiteral("0"), this);
    m_count->setGeometry(100, 16, 100, 24);
    m_count->setAccessibleName(label->text());
    // Only whole numbers from 0 to 99999 can be typed; a field left empty reads as 0 through toInt
    // in the start handler.
    m_count->setValidator(new QIntValidator(0, 99999, m_count));
    auto* note = new QLabel(Tr::tr("注：设置 0 为自动停止,需扫描仪支持"), this);
    note->setGeometry(16, 50, 290, 24);
    m_start = new QPushButton(Tr::tr("开始"), this);
    m_start->setGeometry(50, 92, 100, 30);
    m_start->setAutoDefault(false);
    m_stop = new QPushButton(Tr::tr("终止"), this);
    m_stop->setGeometry(170, 92, 100, 30);
    m_stop->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, [this] { m_run.toggle(m_count->text().toInt()); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_run.stop(); });
    connect(&m_run, &FeederRun::stateChanged, this, &FeederRunWindow::showState);
    // stateChanged reports only later changes, so the current state is shown at once; a window
    // opened on a running run reads "暂停" and has its count locked.
    showState(m_run.state());
    giveCaptionsRoom(this);
}

void FeederRunWindow::showState(FeederRunState state) {
    m_start->setText(state == FeederRunState::Running ? Tr::tr("暂停") : Tr::tr("开始"));
    // The count can be edited only in Idle, so it never changes under a run that has started.
    m_count->setEnabled(state == FeederRunState::Idle);
}

void FeederRunWindow::done(int result) {
    // Closing ends the run after the sheet under way; its page is still saved.
    m_run.stop();
    QDialog::done(result);
}

} // namespace vellumo
