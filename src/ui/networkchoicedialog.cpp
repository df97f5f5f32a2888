/*
 * Offers the given addresses in a fixed-size list. Only "确定" copies the current entry into
 * m_chosen before accepting, so closing the window any other way leaves m_chosen empty and
 * choose() returns nothing.
 */
#include "ui/networkchoicedialog.h"

#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vellumo {

NetworkChoiceDialog::NetworkChoiceDialog(const QStringList& addresses, QWidget* parent)
    : QDialog(parent), m_addresses(new QComboBox(this)) {
    setWindowTitle(Tr::tr("IP网段选择"));
    setFixedSize(264, 93);
    auto* caption = new QLabel(Tr::tr("请选择网络："), this);
    caption->setGeometry(8, 8, 72, 20);
    caption->setBuddy(m_addresses);
    m_addresses->setGeometry(80, 8, 168, 20);
    m_addresses->setAccessibleName(Tr::tr("请选择网络："));
    m_addresses->addItems(addresses);
    auto* ok = new QPushButton(Tr::tr("确定"), this);
    ok->setGeometry(8, 35, 240, 24);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The text is read when the button is pressed, so it is whatever entry is current at that
        // moment.
        m_chosen = m_addresses->currentText();
        accept();
    });
    giveCaptionsRoom(this);
}

std::optional<QString> NetworkChoiceDialog::choose(const QStringList& addresses, QWidget* parent) {
    NetworkChoiceDialog dialog(addresses, parent);
    // The result of exec is ignored; whether m_chosen was set is the only sign of the user's
    // choice.
    dialog.exec();
    return dialog.chosen();
}

} // namespace vellumo
