#pragma once

#include "scanning/cleanuppass.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace vellumo {

class Prompts;
class Pump;
struct ScanState;

/// The file holding a scanner's background data for one resolution text, inside the program
/// directory: "<device>&<resolution>.db", with "/" and NUL, the characters that cannot stand in
/// a file name, replaced by "_". "300" and "0300" name different files.
QString backgroundDataFile(const QString& programDirectory, const QString& deviceText, const QString& resolutionText);

/// Scanner background calibration: records one scan of the empty, clean scanner per device and
/// resolution, and whitens later pages where they match it. The correction runs inside the
/// clean-up pass and may capture missing data first, nested inside the image event it serves.
class BackgroundCalibration {
public:
    struct Collaborators {
        Prompts& prompts;
        Pump& pump;
        ScanState& state;
        QString programDirectory;
        /// The device-list text and the resolution field's text as they stand.
        std::function<QString()> deviceText;
        std::function<QString()> resolutionText;
        /// Starts an acquisition (with frame, no dialog) whose image becomes background data;
        /// true when it started. Its failures are reported where they happen.
        std::function<bool()> startCapture;
        std::function<void(bool shown)> showProgress;
    };

    explicit BackgroundCalibration(Collaborators collaborators);

    QString dataFile() const;
    /// "获取背景数据": asks for a clean scanner, then starts the capture; true when it started.
    bool getBackgroundData();
    /// The page with its background whitened; on any error the page as it came, after saying why.
    QImage correct(const QImage& page, const ProgressReport& progress);

private:
    bool captureWhenOffered();
    /// The background data as a picture; nothing when it cannot be loaded.
    std::optional<QImage> backgroundPicture(const QString& file);

    Collaborators m_c;
    /// The last data loaded, kept while its file stays the same: reading and decoding an A4
    /// page costs several times the correction itself.
    struct Loaded {
        QString file;
        /// Device, inode, size and the nanosecond modification and change times: a new capture
        /// replaces the file, so one of them differs.
        std::array<qint64, 5> identity{};
        QImage picture;
    } m_loaded;
};

} // namespace vellumo
