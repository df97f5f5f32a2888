#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace vellumo {

/// "设置共享设备": the share name and which local scanners are shared. It opens with the
/// scanners shared now ticked; "确定" accepts with the ticked ones. It also shows this machine's
/// share password, which clients enter once, and offers to make a new one.
class ShareSetupDialog final : public QDialog {
    Q_OBJECT
public:
    ShareSetupDialog(const QStringList& localScanners, const QStringList& shared, const QString& shareName,
                     QWidget* parent = nullptr);

    QLineEdit* shareNameField() const { return m_name; }
    QListWidget* scannerList() const { return m_scanners; }
    /// "允许其他设备通过 eSCL 扫描": devices without this program may scan while sharing is on.
    QCheckBox* esclBox() const { return m_escl; }

    QLineEdit* passwordField() const { return m_password; }
    /// Shows the share password ("生成新密码" asks for a new one through `newPasswordRequested`).
    void showPassword(const QString& password);

    QString shareName() const;
    /// The ticked scanners, in list order.
    QStringList tickedScanners() const;

signals:
    void newPasswordRequested();

private:
    QLineEdit* m_name;
    QListWidget* m_scanners;
    QLineEdit* m_password;
    QCheckBox* m_escl;
};

} // namespace vellumo
