/*
 * Shows the feeder scan warning with two buttons: "停止" rejects the dialog, while "合成PDF" emits
 * composeRequested and leaves it open.
 */
#include "ui/feederpromptwindow.h"

#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QLabel>
#include <QPushButton>

namespace vellumo {

FeederPromptWindow::FeederPromptWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr::tr("提示"));
    setFixedSize(360, 150);
    auto* text = new QLabel(
        Tr::tr("如需终止扫描,请先操作扫描仪按键后在点击停止！\r\n\r\n请扫描完后再操作，否则会出错！"), this);
    text->setGeometry(16, 12, 328, 80);
    // Word wrap also makes captionWidth report 0 for this label, so giveCaptionsRoom leaves its
    // place alone.
    text->setWordWrap(true);
    m_stop = new QPushButton(Tr::tr("停止"), this);
    m_stop->setGeometry(64, 104, 100, 30);
    m_stop->setAutoDefault(false);
    m_compose = new QPushButton(Tr::tr("合成PDF"), this);
    m_compose->setGeometry(196, 104, 100, 30);
    m_compose->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_compose, &QPushButton::clicked, this, &FeederPromptWindow::composeRequested);
    giveCaptionsRoom(this);
}

} // namespace vellumo
