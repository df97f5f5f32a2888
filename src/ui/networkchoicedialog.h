#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;

namespace vellumo {

/// "IP网段选择": which of the machine's addresses a search uses.
class NetworkChoiceDialog final : public QDialog {
    Q_OBJECT
public:
    NetworkChoiceDialog(const QStringList& addresses, QWidget* parent = nullptr);

    QComboBox* addressList() const { return m_addresses; }
    /// The address chosen with "确定"; nothing when the window was closed otherwise.
    std::optional<QString> chosen() const { return m_chosen; }

    /// Opens the window modally and returns what was chosen.
    static std::optional<QString> choose(const QStringList& addresses, QWidget* parent);

private:
    QComboBox* m_addresses;
    std::optional<QString> m_chosen;
};

} // namespace vellumo
