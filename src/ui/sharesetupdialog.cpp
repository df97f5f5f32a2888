/*
 * Lays out the share setup window at fixed pixel positions and reads its choices back. The
 * constructor lists the local scanners as checkable items and ticks those that also appear in the
 * shared list. "生成新密码" is wired only to the newPasswordRequested signal, so the caller must
 * produce the password and hand it back through showPassword. After "确定" accepts, callers read
 * shareName, tickedScanners and the eSCL box.
 */
#include "ui/sharesetupdialog.h"

#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vellumo {

ShareSetupDialog::ShareSetupDialog(const QStringList& localScanners, const QStringList& shared,
                                   const QString& shareName, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(shareName, this)), m_scanners(new QListWidget(this)),
      m_password(new QLineEdit(this)), m_escl(new QCheckBox(Tr::tr("允许其他设备通过 eSCL 扫描"), this)) {
    setWindowTitle(Tr::tr("IP网段选择"));
    // Fixed size with absolute geometries; giveCaptionsRoom is called at the very end, once every
    // child is placed.
    setFixedSize(259, 257);
    auto* nameCaption = new QLabel(Tr::tr("设置共享名："), this);
    nameCaption->setGeometry(8, 8, 72, 20);
    // The buddy lets the caption's mnemonic move focus to the field.
    nameCaption->setBuddy(m_name);
    m_name->setGeometry(80, 8, 168, 20);
    m_name->setAccessibleName(Tr::tr("设置共享名："));
    auto* listCaption = new QLabel(Tr::tr("设置共享设备"), this);
    listCaption->setGeometry(5, 30, 243, 24);
    listCaption->setBuddy(m_scanners);
    m_scanners->setGeometry(8, 56, 240, 88);
    m_scanners->setAccessibleName(Tr::tr("设置共享设备"));
    for (const QString& scanner : localScanners) {
        auto* item = new QListWidgetItem(scanner, m_scanners);
        // Items are user-checkable and start with a check state, so each shows a check box; the
        // match against shared is on exact text.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(shared.contains(scanner) ? Qt::Checked : Qt::Unchecked);
    }
    auto* passwordCaption = new QLabel(Tr::tr("共享密码："), this);
    passwordCaption->setGeometry(8, 148, 72, 20);
    passwordCaption->setBuddy(m_password);
    m_password->setGeometry(80, 148, 96, 20);
    // Read-only, so the shown password changes only through showPassword.
    m_password->setReadOnly(true);
    m_password->setAccessibleName(Tr::tr("共享密码："));
    auto* renew = new QPushButton(Tr::tr("生成新密码"), this);
    renew->setGeometry(180, 147, 68, 22);
    renew->setAccessibleName(Tr::tr("生成新密码"));
    connect(renew, &QPushButton::clicked, this, &ShareSetupDialog::newPasswordRequested);
    m_escl->setGeometry(8, 173, 240, 22);
    // The check box takes its accessible name from its own translated caption.
    m_escl->setAccessibleName(m_escl->text());
    auto* ok = new QPushButton(Tr::tr("确定"), this);
    ok->setGeometry(8, 200, 240, 24);
    // There is no cancel button; closing the window rejects the dialog.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    giveCaptionsRoom(this);
}

void ShareSetupDialog::showPassword(const QString& password) {
    m_password->setText(password);
}

QString ShareSetupDialog::shareName() const {
    return m_name->text();
}

// Walks the items in list order and keeps the text of each checked one; with no scanners listed
// the result is empty.
QStringList ShareSetupDialog::tickedScanners() const {
    QStringList ticked;
    for (int i = 0; i < m_scanners->count(); ++i) {
        if (m_scanners->item(i)->checkState() == Qt::Checked)
            ticked << m_scanners->item(i)->text();
    }
    return ticked;
}

} // namespace vellumo
