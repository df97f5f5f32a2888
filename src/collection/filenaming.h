#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QString>

namespace vellumo {

class Settings;

/// How saved pages are named. Held in memory by the main window; the custom-name dialog changes
/// it, and the menu item "自定义命名" shows `customNaming` as its check mark.
struct NamingState {
    bool customNaming = false;
    QString customName;
    bool dailyReset = false; ///< restart the counter with 1 on the first save of each day

    /// As restored at start-up: a stored custom name turns custom naming on; "自定义重置" = "0"
    /// means the counter restarts daily.
    static NamingState fromSettings(Settings& settings);
};

/// The file name (without extension) for a save at `now`: fourteen date-time digits, or the
/// custom name followed by the next counter value. The counter ("命名次数", with "重置时间" for
/// the daily restart) is advanced and written here, before anything is saved, so a failed save
/// still uses up its number.
QString makeName(const QDateTime& now, const NamingState& naming, Settings& settings);

/// Ok unless the custom name holds a NUL, which no file name can carry: a name read back from
/// the settings file or pasted into the dialog with one is refused rather than cut short.
Status usableCustomName(const QString& name);

/// The name made usable as one file name inside the save folder: the characters the custom-name
/// hint forbids (* ? \ / | : " < >) and control characters become "_", "." and ".." become "_",
/// and very long names are shortened, so a name can never leave the folder or fail on length.
QString safeFileName(const QString& name);

/// The name with a number before the extension, for the n-th try of a taken name:
/// n = 1 gives "name.ext", n = 2 "name_2.ext", and so on.
QString numberedFileName(const QString& name, const QString& extension, int n);

} // namespace vellumo
