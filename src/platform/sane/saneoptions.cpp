/*
 * Turns SANE option descriptors into ScannerOption records and reads or writes option values by
 * name on one SANE handle. Every public call looks the option up again by walking descriptors from
 * index 1 until sane_get_option_descriptor returns null, so nothing is cached between calls.
 * describe converts descriptor words to doubles, unfixing Fixed values. allowedNumber snaps a
 * requested number onto the option's range or word list. set writes the snapped value and then
 * reads it back through value. Failures come back as Result failures carrying the sane_strstatus
 * text.
 */
#include "platform/sane/saneoptions.h"

#include "platform/tr.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vellumo {

namespace {

// Null name, title and description pointers become empty strings; any type other than the five
// listed, such as SANE_TYPE_GROUP, is reported as Group.
ScannerOption describe(const SANE_Option_Descriptor& d) {
    ScannerOption o;
    o.name = QString::fromUtf8(d.name ? d.name : "");
    o.title = QString::fromUtf8(d.title ? d.title : "");
    o.description = QString::fromUtf8(d.desc ? d.desc : "");
    switch (d.type) {
    case SANE_TYPE_BOOL: o.kind = ScannerOption::Kind::Bool; break;
    case SANE_TYPE_INT: o.kind = ScannerOption::Kind::Int; break;
    case SANE_TYPE_FIXED: o.kind = ScannerOption::Kind::Fixed; break;
    case SANE_TYPE_STRING: o.kind = ScannerOption::Kind::String; break;
    case SANE_TYPE_BUTTON: o.kind = ScannerOption::Kind::Button; break;
    default: o.kind = ScannerOption::Kind::Group; break;
    }
    // Indexed by the SANE_Unit value, so the order must follow SANE_UNIT_NONE through
    // SANE_UNIT_MICROSECOND; a unit outside that span keeps the default None.
    static const ScannerOption::Unit units[] = {ScannerOption::Unit::None, ScannerOption::Unit::Pixel,
        ScannerOption::Unit::Bit, ScannerOption::Unit::Mm, ScannerOption::Unit::Dpi,
        ScannerOption::Unit::Percent, ScannerOption::Unit::Microsecond};
    if (d.unit >= 0 && d.unit <= SANE_UNIT_MICROSECOND)
        o.unit = units[d.unit];
    const bool fixed = d.type == SANE_TYPE_FIXED;
    // SANE_FIXED words are fixed point, so SANE_UNFIX turns them into doubles; Int and Bool words
    // are only widened.
    const auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        o.constraint = ScannerOption::Constraint::Range;
        o.minimum = number(d.constraint.range->min);
        o.maximum = number(d.constraint.range->max);
        o.quant = number(d.constraint.range->quant);
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        o.constraint = ScannerOption::Constraint::WordList;
        // Element 0 of a SANE word list holds the count and the values follow it, so {3, 75, 150,
        // 300} yields the words 75, 150 and 300.
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
            o.words.append(number(d.constraint.word_list[i]));
    } else if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST && d.constraint.string_list) {
        o.constraint = ScannerOption::Constraint::StringList;
        // The string list ends at a null pointer.
        for (const SANE_String_Const* s = d.constraint.string_list; *s; ++s)
            o.strings.append(QString::fromUtf8(*s));
    }
    // The size is in bytes, so a 256-entry gamma table of size 1024 with 4-byte words gives
    // valueCount 256; a size smaller than one word still counts as one value.
    if ((d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED || d.type == SANE_TYPE_BOOL) && d.size > 0)
        o.valueCount = std::max(1, int(d.size / SANE_Int(sizeof(SANE_Word))));
    o.active = SANE_OPTION_IS_ACTIVE(d.cap);
    o.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    o.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    return o;
}

// Clamps first and then rounds to the nearest step counted from the minimum. For range 0..100 with
// quant 40, 90 becomes 80, and 100 rounds to 120, which the outer min pulls back to 100. For words
// 75, 150 and 300, the value 200 picks 150, and a tie keeps the word listed first.
double allowedNumber(const ScannerOption& o, double v) {
    if (o.constraint == ScannerOption::Constraint::Range) {
        v = std::clamp(v, o.minimum, o.maximum);
        if (o.quant > 0)
            v = std::min(o.maximum, o.minimum + std::round((v - o.minimum) / o.quant) * o.quant);
    } else if (o.constraint == ScannerOption::Constraint::WordList && !o.words.isEmpty()) {
        v = *std::min_element(o.words.begin(), o.words.end(),
                              [v](double a, double b) { return std::abs(a - v) < std::abs(b - v); });
    }
    return v;
}

QString statusText(SANE_Status s) { return QString::fromUtf8(sane_strstatus(s)); }

} // namespace

// Index 0 is skipped, since in SANE it is the option count rather than a real option; the loop
// stops at the first null descriptor.
std::vector<ScannerOption> SaneOptions::list() const {
    std::vector<ScannerOption> out;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        if (!d)
            break;
        out.push_back(describe(*d));
    }
    return out;
}

// Matches the UTF-8 bytes exactly and case-sensitively, returns the first index that matches,
// skips unnamed options, and returns -1 when no option has that name.
int SaneOptions::indexOf(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name)
            return i;
    }
}

std::optional<ScannerOption> SaneOptions::find(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    // indexOf has already seen a non-null descriptor at this index, so it is fetched again here.
    return describe(*sane_get_option_descriptor(m_handle, i));
}

// For array options only the first element is returned.
Result<QVariant> SaneOptions::value(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        return Result<QVariant>::failure(Tr::tr("扫描仪没有选项 %1 (no such option)").arg(name));
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
    // Inactive, button and group options have no readable value, so they fail before the device is
    // asked.
    if (!SANE_OPTION_IS_ACTIVE(d->cap) || d->type == SANE_TYPE_BUTTON || d->type == SANE_TYPE_GROUP)
        return Result<QVariant>::failure(Tr::tr("选项 %1 当前不可用 (option inactive)").arg(name));
    // The buffer is at least one word long and has one extra zero byte, so a string that fills the
    // whole option size still ends in a terminator when it is decoded below.
    std::vector<unsigned char> buffer(std::size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
    const SANE_Status s = sane_control_option(m_handle, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    if (s != SANE_STATUS_GOOD)
        return Result<QVariant>::failure(Tr::tr("读取选项 %1 失败 (%2)").arg(name, statusText(s)));
    if (d->type == SANE_TYPE_STRING)
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(buffer.data())));
    SANE_Word w;
    // The word is copied out of the byte buffer instead of being read through a cast pointer.
    std::memcpy(&w, buffer.data(), sizeof w);
    if (d->type == SANE_TYPE_BOOL)
        return QVariant(w != SANE_FALSE);
    return QVariant(d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w));
}

Result<QVariant> SaneOptions::set(const QString& name, const QVariant& value) {
    const int i = indexOf(name);
    if (i < 0)
        return Result<QVariant>::failure(Tr::tr("扫描仪没有选项 %1 (no such option)").arg(name));
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
    const ScannerOption o = describe(*d);
    // The capability check comes from the descriptor itself, before anything is sent to the
    // device.
    if (!o.active || !o.settable)
        return Result<QVariant>::failure(Tr::tr("选项 %1 当前不可设置 (option not settable)").arg(name));

    // Arrays get the same value in every element.
    std::vector<unsigned char> buffer(std::size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
    if (o.kind == ScannerOption::Kind::String) {
        QByteArray text = value.toString().toUtf8();
        // The match ignores case but sends the device's own spelling, so "color" is written as
        // "Color" when the list offers "Color".
        if (o.constraint == ScannerOption::Constraint::StringList) {
            const auto match = std::find_if(o.strings.begin(), o.strings.end(), [&](const QString& s) {
                return s.compare(value.toString(), Qt::CaseInsensitive) == 0;
            });
            if (match == o.strings.end())
                return Result<QVariant>::failure(
                    Tr::tr("扫描仪不支持 %1 = %2 (value not offered)").arg(name, value.toString()));
            text = match->toUtf8();
        }
        // At most size - 1 bytes are copied into the zeroed buffer, so the string sent always ends
        // in a zero byte; longer text is cut short.
        std::memcpy(buffer.data(), text.constData(), std::min<std::size_t>(text.size(), std::size_t(d->size) - 1));
    } else if (o.kind != ScannerOption::Kind::Button) {
        // Int values are snapped first and then rounded, so 299.6 against a range of 50..600 with
        // no quant becomes 300.
        SANE_Word w = 0;
        if (o.kind == ScannerOption::Kind::Bool)
            w = value.toBool() ? SANE_TRUE : SANE_FALSE;
        else if (o.kind == ScannerOption::Kind::Fixed)
            w = SANE_FIX(allowedNumber(o, value.toDouble()));
        else
            w = SANE_Word(std::lround(allowedNumber(o, value.toDouble())));
        // Every element of an array option is written with the same word, as many times as
        // valueCount.
        for (int k = 0; k < o.valueCount; ++k)
            std::memcpy(buffer.data() + k * sizeof w, &w, sizeof w);
    }
    SANE_Int info = 0;
    // A button is pressed with no value buffer.
    const SANE_Status s = sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE,
                                              o.kind == ScannerOption::Kind::Button ? nullptr : buffer.data(), &info);
    if (s != SANE_STATUS_GOOD)
        return Result<QVariant>::failure(Tr::tr("设置选项 %1 失败 (%2)").arg(name, statusText(s)));
    // A button has no value to read back, so an empty QVariant is returned.
    if (o.kind == ScannerOption::Kind::Button)
        return QVariant();
    return this->value(name);
}

} // namespace vellumo
