#pragma once

#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace vellumo {

/// What the options dialog and the settings code need to know about one device option.
struct ScannerOption {
    enum class Kind { Bool, Int, Fixed, String, Button, Group };
    enum class Unit { None, Pixel, Bit, Mm, Dpi, Percent, Microsecond };
    enum class Constraint { None, Range, WordList, StringList };

    QString name;
    QString title;
    QString description;
    Kind kind = Kind::Int;
    Unit unit = Unit::None;
    Constraint constraint = Constraint::None;
    double minimum = 0;
    double maximum = 0;
    double quant = 0;
    QList<double> words;
    QStringList strings;
    int valueCount = 1;      ///< more than 1 for arrays (gamma tables and the like)
    bool active = false;
    bool settable = false;   ///< settable by software while active
    bool advanced = false;

    bool numeric() const { return kind == Kind::Int || kind == Kind::Fixed; }
    bool editable() const { return active && settable && valueCount == 1 && kind != Kind::Button && kind != Kind::Group; }
};

/// The options of one open SANE device, read and written by name. Values are bool for Bool,
/// double for Int and Fixed (Int rounded), QString for String. Numbers are clamped to the
/// option's range or moved to the nearest allowed word before they are set, and the value the
/// device actually took is read back, since a device may adjust it (SANE_INFO_INEXACT).
/// Does not own the handle; every call goes to the device, so a reload of options is implicit.
class SaneOptions {
public:
    explicit SaneOptions(void* handle) : m_handle(handle) {}

    std::vector<ScannerOption> list() const;
    std::optional<ScannerOption> find(const QString& name) const;
    Result<QVariant> value(const QString& name) const;
    /// Sets the option and returns the value now in force.
    Result<QVariant> set(const QString& name, const QVariant& value);

private:
    int indexOf(const QString& name) const;
    void* m_handle;
};

} // namespace vellumo
