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
      m_escl(new QCheckBox(Tr::tr("允许其他设备通过 eSCL 扫描"), this)) {
    setWindowTitle(Tr::tr("IP网段选择"));
    setFixedSize(259, 229);
    auto* nameCaption = new QLabel(Tr::tr("设置共享名："), this);
    nameCaption->setGeometry(8, 8, 72, 20);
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
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(shared.contains(scanner) ? Qt::Checked : Qt::Unchecked);
    }
    m_escl->setGeometry(8, 147, 240, 22);
    m_escl->setAccessibleName(m_escl->text());
    auto* ok = new QPushButton(Tr::tr("确定"), this);
    ok->setGeometry(8, 172, 240, 24);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    giveCaptionsRoom(this);
}

QString ShareSetupDialog::shareName() const {
    return m_name->text();
}

QStringList ShareSetupDialog::tickedScanners() const {
    QStringList ticked;
    for (int i = 0; i < m_scanners->count(); ++i) {
        if (m_scanners->item(i)->checkState() == Qt::Checked)
            ticked << m_scanners->item(i)->text();
    }
    return ticked;
}

} // namespace vellumo
