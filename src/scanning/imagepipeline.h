#pragma once

#include "platform/result.h"
#include "scanning/cleanuppass.h"
#include "scanning/scansettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace vellumo {

class PageDocument;
class Printer;
class Prompts;
class Pump;
class Scanner;
class Settings;
struct ModeFlags;

/// What the controls say at the moment an image arrives.
struct PipelineControls {
    std::optional<int> autoTurn;  ///< 0, 90, 180 or 270 (clockwise); none when no item is ticked
    bool overlay = false;
    quint32 transparentColour = 0;
    QString backgroundPicture;
    bool backgroundCorrection = false;
    QString deviceText;
    int resolution = 0;
    /// The resolution field as typed; background data is filed under it.
    QString resolutionText;
};

/// The procedures of other modules the pipeline hands over to; an empty one is skipped.
struct PipelineHooks {
    std::function<void(const QByteArray& bmp)> remoteHandOver;
    /// A scan on a shared scanner; returns once its page has been handled or it failed.
    std::function<void()> remoteScan;
    /// The file the last page from a shared scanner was written to.
    std::function<QString()> receivedFile;
    /// Inside a first ID side's image event; `received` when that side came from a shared scanner.
    std::function<void(bool received)> secondSide;
    /// Saves and lists a feeder sheet just drawn; may finish after the next sheet arrives.
    std::function<void()> saveFeederSheet;
    std::function<QImage(const QImage& page, const ProgressReport& progress)> backgroundCorrection;
    std::function<void(bool shown)> showProgress;
    std::function<void(int percent)> progress;
};

/// Starts local scans and turns every acquired image into the page on the composition board,
/// as the mode flags say: plain, over a background picture, as an overlay, as ID-card sides,
/// printed, captured, or handed over.
///
/// Each acquisition has its own serial (ScanState::acquisition). A failure, a refusal or a cancel
/// ends only the acquisition it belongs to, and clears the mode flags that acquisition set. The
/// pages of one acquisition are handled one at a time: a page that arrives while the previous
/// one is still being handled (its handler dispatches events) waits its turn. A page of a new
/// acquisition that a handler itself started and waits for is handled at once, nested.
class ImagePipeline {
public:
    struct Collaborators {
        Scanner& scanner;
        Settings& settings;
        Prompts& prompts;
        Pump& pump;
        Printer& printer;
        PageDocument& document;
        QString programDirectory;
    };
    /// Sets the mode flags that say what the acquisition's image is for.
    using Purpose = std::function<void(ModeFlags& flags)>;
    /// How a procedure's own acquisition is started.
    struct Acquisition {
        bool withFrame = true;   ///< hand the paper frame over too (and mark a local scan under way)
        bool showDialog = false; ///< the scanner's own dialog first
        bool feeder = false;     ///< every sheet of the document feeder
        /// Only the next sheet of the feeder.
        bool oneSheet = false;
        /// An empty feeder is the normal end (of a run that has taken sheets): no error box.
        bool emptyFeederIsEnd = false;
    };

    ImagePipeline(Collaborators collaborators, std::function<PipelineControls()> controls, PipelineHooks hooks = {});

    PipelineHooks& hooks() { return m_hooks; }

    /// Starts a scan on the device-list entry; returns as soon as the acquisition has started,
    /// true when it did. While the scanner is busy the press is refused and nothing of the
    /// running acquisition is touched; otherwise `purpose` sets its mode flags first. A scan on
    /// a shared scanner returns once it has run its course: true when its page was handled.
    bool scan(const ScanParameters& parameters, bool showDialog, bool overlay, const Purpose& purpose = {});
    /// Starts an acquisition for a procedure (second ID side, captures, feeder batches,
    /// background data) without touching the board; true when it started. Started inside an
    /// image event, it first lets the acquisition of that event end (a few seconds at most).
    bool acquire(const ScanParameters& parameters, Acquisition how, const Purpose& purpose);
    /// Scans on the shared scanner of a remote device-list entry, leaving the mode flags to the
    /// caller; returns once the page has been handled or the scan failed.
    void scanRemotely();
    /// One acquired page as BMP bytes.
    void onImageEvent(const QByteArray& bmp);
    /// A page scanned on another machine: the host has turned it already, and it is neither
    /// handed over, nor background data, nor saved as a feeder page.
    void onReceivedImage(const QByteArray& bmp);
    /// The running acquisition stopped with an error.
    void onAcquisitionFailed(const QString& message);
    /// The running acquisition ended; one that brought no page counts as failed.
    void onAcquisitionFinished();

    /// Snaps near pixels with the progress panel shown; background correction takes over when on.
    QImage cleanUp(const QImage& image, quint32 colour, CleanUpTarget mode);
    /// Lays a second ID side over the board: near-white snapped to white, white transparent.
    /// Returns the side as drawn.
    QImage drawSecondSide(const QImage& side);

private:
    struct Arrival {
        std::uint64_t acquisition;
        QByteArray bmp;
    };
    void handle(const QByteArray& bmp, bool received = false);
    bool claimScanner(const Purpose& purpose);
    bool start(const ScanParameters& parameters, Acquisition how);
    void endWithoutPage(std::uint64_t acquisition, const QString& message);
    QImage turned(const QImage& page) const;
    void warnIfLowResolution(int width);
    void writeBackgroundData(const QImage& page);
    QImage compose(const QImage& page, bool& plainPage, bool received);
    void printPage(const QImage& picture);
    ProgressReport progressReport();

    Collaborators m_c;
    std::function<PipelineControls()> m_controls;
    PipelineHooks m_hooks;
    PipelineControls m_now;
    /// The acquisition whose page is being handled now.
    std::optional<std::uint64_t> m_handling;
    std::deque<Arrival> m_waiting;
    int m_pagesArrived = 0;
    int m_pagesReceived = 0; // from shared scanners
    /// The acquisition for which an empty feeder is no error.
    std::uint64_t m_emptyFeederIsEnd = 0;
};

} // namespace vellumo
