#pragma once

#include "scanning/acquisition.h"
#include "scanning/cleanuppass.h"
#include "scanning/scansettings.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace vellumo {

class ImagePipeline;
class PageDocument;
class Prompts;
class Pump;
struct Acquisition;

/// The file holding a scanner's background data for one resolution text, inside the program
/// directory: "<device>&<resolution>.db", with "/" and NUL, the characters that cannot stand in
/// a file name, replaced by "_". "300" and "0300" name different files.
QString backgroundDataFile(const QString& programDirectory, const QString& deviceText, const QString& resolutionText);

/// Scanner background calibration: records one scan of the empty, clean scanner per device and
/// resolution (a background-capture acquisition, written when its page has been handled), and
/// whitens later pages where they match it. The correction runs inside the clean-up pass and may
/// capture missing data first, nested inside the handling of the page it serves: that page
/// cannot be finished without the data, and the page is held meanwhile.
class BackgroundCalibration final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Prompts& prompts;
        Pump& pump;
        ImagePipeline& pipeline;
        PageDocument& document;
        QString programDirectory;
        /// The parameters of a capture (with frame, no dialog).
        std::function<ScanParameters()> parameters;
        std::function<void(bool shown)> showProgress;
    };

    explicit BackgroundCalibration(Collaborators collaborators, QObject* parent = nullptr);

    /// The data file of the device and resolution text a scan started with.
    QString dataFile(const PipelineControls& controls) const;
    /// "获取背景数据": asks for a clean scanner, then starts the capture; true when it started.
    bool getBackgroundData();
    /// The page with its background whitened; on any error the page as it came, after saying why.
    QImage correct(const QImage& page, const PipelineControls& controls, const ProgressReport& progress);

private:
    bool captureWhenOffered(const QString& file);
    std::optional<std::uint64_t> startCapture();
    bool isRunning(std::uint64_t serial) const;
    void writeData(const Acquisition& acquisition, const QImage& page);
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
