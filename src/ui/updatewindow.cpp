/*
 * Shows a fixed-size window with three buttons; each button stores its UpdateChoice and accepts.
 * ask runs the window modally and returns the choice, which stays NotNow when the window is closed
 * any other way.
 */
#include "ui/updatewindow.h"

#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QLabel>
#include <QPushButton>

namespace vellumo {

UpdateWindow::UpdateWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr::tr("软件更新"));
    setFixedSize(300, 176);
    auto* text = new QLabel(Tr::tr(" 发现新版本,是否更新?"), this);
    text->setGeometry(24, 40, 252, 40);
    addButton(Tr::tr("前往下载"), 12, UpdateChoice::Download);
    addButton(Tr::tr("暂不更新"), 108, UpdateChoice::NotNow);
    addButton(Tr::tr("忽略更新"), 204, UpdateChoice::Ignore);
    giveCaptionsRoom(this);
}

void UpdateWindow::addButton(const QString& caption, int left, UpdateChoice choice) {
    auto* button = new QPushButton(caption, this);
    // The buttons share one row, each 84 wide, so lefts of 12, 108 and 204 leave 12 pixels between
    // them.
    button->setGeometry(left, 120, 84, 30);
    connect(button, &QPushButton::clicked, this, [this, choice] {
        m_choice = choice;
        accept();
    });
}

UpdateChoice UpdateWindow::ask(QWidget* parent) {
    UpdateWindow window(parent);
    window.exec();
    return window.choice();
}

} // namespace vellumo
