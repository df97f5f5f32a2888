#pragma once

#include "platform/result.h"
#include "platform/sane/saneoptions.h"
#include "platform/sane/sanescanner.h"

#include <QDialog>
#include <QVariant>
#include <vector>

class QLabel;
class QWidget;

namespace vellumo {

/// Our own form for a device's settable options, shown before a scan because SANE devices bring
/// no dialog of their own: a combo box per string or word list, a spin box per range, a check
/// box per switch. "扫描" writes the changed values to the device; "取消" leaves it untouched.
class ScannerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScannerOptionsDialog(SaneOptions& options, QWidget* parent = nullptr);

    /// Writes every changed field to the device. Options that a previous change made inactive
    /// are skipped; the first real failure is returned after trying the rest.
    Status applyChanges();
    /// The field of an option, for tests and accessibility checks; nullptr when not shown.
    QWidget* fieldFor(const QString& optionName) const;

    void accept() override;

private:
    struct Field {
        ScannerOption option;
        QWidget* widget = nullptr;
        QVariant initial;
    };
    QWidget* makeField(const ScannerOption& option, const QVariant& value);
    static QVariant fieldValue(const Field& field);

    SaneOptions& m_options;
    std::vector<Field> m_fields;
    QLabel* m_error = nullptr;
};

/// The options form as the scanner's dialog, parented to the active window.
SaneScanner::OptionsDialog scannerOptionsForm();

} // namespace vellumo
