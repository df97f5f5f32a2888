/*
 * Turns settings text into numbers and reads and writes the keys of one INI section. toInteger and
 * toDecimal each read the leading number of a text and ignore what follows. toDecimal hands the
 * digits it found to std::from_chars and asks overflows() whether an out-of-range result was too
 * large or too small. Settings passes each call straight to an IniFile named "boot.ini", always
 * within section keys::kSection.
 */
#include "settings/settings.h"

#include "platform/folders.h"
#include "settings/settingkeys.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace vellumo {

namespace {

// Unlike the INI parser's blanks, CR and LF also count here, since the text is already a single
// value.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

qsizetype skipBlanks(const QString& text, qsizetype i) {
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

qsizetype skipDigits(const QString& text, qsizetype i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

} // namespace

// No digits gives 0, so "abc" and "" both read as 0; "  +12px" reads as 12.
int toInteger(const QString& text) {
    qsizetype i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // Accumulate in 64 bits and stop growing at the first digit past the int range:
    // an absurdly long number clamps instead of overflowing.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    // limit is INT_MAX + 1, so "-99999999999" clamps to 2147483648 and negates to INT_MIN, while
    // the positive side is capped at INT_MAX.
    if (negative)
        return static_cast<int>(-magnitude);
    return static_cast<int>(std::min<std::int64_t>(magnitude, std::numeric_limits<int>::max()));
}

namespace {

// Decimal exponent of the first significant digit of a number that does not fit a double:
// above zero it overflowed, otherwise it underflowed.
bool overflows(const QByteArray& number) {
    // Expects the lowered digits that toDecimal passes on, where every 'e' is followed by at least
    // one digit.
    qsizetype i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        ++i;
    const qsizetype point = number.indexOf('.') < 0 ? number.size() : number.indexOf('.');
    const qsizetype e = number.indexOf('e') < 0 ? number.size() : number.indexOf('e');
    const qsizetype integerEnd = std::min(point, e);
    std::int64_t lead = 0;
    bool found = false;
    for (qsizetype k = i; k < e && !found; ++k) {
        if (number[k] >= '1' && number[k] <= '9') {
            // The power of ten of that digit. In "123e400" the '1' sits at 10^2, giving 2 + 400 >
            // 0, an overflow. In "0.00012e-400" it sits at 10^-4, giving -404, an underflow.
            lead = k < integerEnd ? integerEnd - k - 1 : -(k - point);
            found = true;
        }
    }
    std::int64_t exponent = 0;
    if (e < number.size()) {
        qsizetype k = e + 1;
        const bool negative = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '+' || number[k] == '-'))
            ++k;
        for (; k < number.size(); ++k)
            exponent = std::min<std::int64_t>(exponent * 10 + (number[k] - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    return found && lead + exponent > 0;
}

} // namespace

double toDecimal(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    qsizetype i = start;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const qsizetype integerEnd = skipDigits(text, i);
    qsizetype end = integerEnd;
    bool anyDigit = integerEnd > i;
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    // Covers "", "+" and "." alone; ".5" and "5." still have a digit.
    if (!anyDigit)
        return 0.0;
    // An exponent counts only when digits follow it: "1e" is 1.
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype e = end + 1;
        if (e < text.size() && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-')))
            ++e;
        const qsizetype exponentEnd = skipDigits(text, e);
        if (exponentEnd > e)
            end = exponentEnd;
    }
    // from_chars ignores the process locale (the decimal point stays '.') and takes no '+'.
    QByteArray number = text.sliced(start, end - start).toLatin1().toLower();
    // The sign is taken off and put back afterwards, so "-1e999" becomes -DBL_MAX rather than
    // DBL_MAX.
    const bool negative = number.startsWith('-');
    if (number.startsWith('+') || negative)
        number.remove(0, 1);
    double value = 0.0;
    const auto [rest, error] = std::from_chars(number.cbegin(), number.cend(), value);
    if (error == std::errc::result_out_of_range)
        value = overflows(number) ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -value : value;
}

Settings::Settings(const QString& programDirectory)
    : m_file(inFolder(programDirectory, QStringLiteral("boot.ini"))) {}

// A missing key and a stored empty value both read as the empty text here; find() tells the two
// apart.
QString Settings::text(const QString& key) const {
    return m_file.read(keys::kSection, key);
}

// The fallback applies only to a missing key; a stored empty value is returned as empty.
QString Settings::text(const QString& key, const QString& fallback) const {
    return find(key).value_or(fallback);
}

std::optional<QString> Settings::find(const QString& key) const {
    return m_file.find(keys::kSection, key);
}

bool Settings::write(const QString& key, const QString& value) {
    return m_file.write(keys::kSection, key, value);
}

} // namespace vellumo
