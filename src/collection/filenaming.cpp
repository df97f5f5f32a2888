/*
 * Builds the file names for saved pages: either a date-time stamp, or a custom name followed by a
 * counter kept in the settings. makeName reads and writes that counter on every custom-named call,
 * so each call uses up a number. safeFileName makes any name usable as one file name, and
 * numberedFileName appends a try number for a name that is taken.
 */
#include "collection/filenaming.h"

#include "platform/pathtext.h"
#include "platform/tr.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

namespace vellumo {

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The year is written unpadded and every other field with two digits, so a four-digit year gives
// fourteen digits.
QString dateTimeName(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::number(d.year()) + twoDigits(d.month()) + twoDigits(d.day()) + twoDigits(t.hour())
        + twoDigits(t.minute()) + twoDigits(t.second());
}

// Most file systems allow 255 bytes per name; leave room for "_NNN" and a long extension.
constexpr int kMaxNameBytes = 200;

bool forbidden(QChar c) {
    static const QString kForbidden = QStringLiteral("*?\\/|:\"<>");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || kForbidden.contains(c);
}

// Drops one UTF-16 unit at a time until the UTF-8 form fits. If a dangling high surrogate is left
// at the end, it goes too, so no half pair remains.
QString shortened(QString name) {
    while (name.toUtf8().size() > kMaxNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

} // namespace

NamingState NamingState::fromSettings(Settings& settings) {
    NamingState naming;
    naming.customName = TextSetting(settings, keys::kCustomName).value();
    // Custom naming is on exactly when a non-empty name is stored.
    naming.customNaming = !naming.customName.isEmpty();
    naming.dailyReset = naming.customNaming
        && Setting<NameCounterReset>(settings, keys::kCustomReset).value() == NameCounterReset::Daily;
    return naming;
}

QString makeName(const QDateTime& now, const NamingState& naming, Settings& settings) {
    if (!naming.customNaming)
        return dateTimeName(now);
    Setting<qint64> counter(settings, keys::kNameCounter);
    qint64 n = counter.value() + 1;
    if (naming.dailyReset) {
        const QDate d = now.date();
        // The day is compared as this unpadded text with the stored text; only equality matters,
        // never order.
        const QString today = QStringLiteral("%1.%2.%3").arg(d.year()).arg(d.month()).arg(d.day());
        TextSetting resetDate(settings, keys::kResetDate);
        if (resetDate.value() != today) {
            n = 1;
            resetDate.set(today);
        }
    }
    // Written before the name is returned, whether or not a reset happened.
    counter.set(n);
    return naming.customName + QString::number(n);
}

Status usableCustomName(const QString& name) {
    return checkNoNul(name, Tr::tr("自定义名称"));
}

QString safeFileName(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (forbidden(c))
            c = QLatin1Char('_');
    safe = shortened(safe);
    // Checked after shortening because "." is not a forbidden character, so "." and ".." survive
    // the replacement pass.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("_");
    return safe;
}

QString numberedFileName(const QString& name, const QString& extension, int n) {
    // Any n of 1 or below gives the plain name.
    return n <= 1 ? name + extension : name + QLatin1Char('_') + QString::number(n) + extension;
}

} // namespace vellumo
