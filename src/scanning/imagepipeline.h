#pragma once

#include "platform/result.h"
#include "scanning/acquisition.h"
#include "scanning/cleanuppass.h"
#include "scanning/scansettings.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vellumo {

class PageDocument;
class Printer;
class Prompts;
class Pump;
class Scanner;
class Settings;

/// The procedures of other modules the pipeline hands over to; an empty one is skipped.
struct PipelineHooks {
    /// Starts a scan on a shared scanner; it runs its course before returning and hands its
    /// page to onReceivedImage.
    std::function<void()> remoteScan;
    std::function<QImage(const QImage& page, const PipelineControls& controls, const ProgressReport& progress)>
        backgroundCorrection;
    std::function<void(bool shown)> showProgress;
    std::function<void(int percent)> progress;
};

/// Starts acquisitions, each with its purpose and the controls read once at its start, and turns
/// every acquired image into what that purpose asks for: the page on the composition board
/// (plain, over a background picture, as an overlay, as ID-card sides), or a page handed on
/// untouched (captures, background data, remote scans). It says what happened by signal: every
/// page handled, then the end of its acquisition; the procedures that started it react to them.
///
/// A failure, a refusal or a cancel ends only the acquisition it belongs to. The pages of one
/// acquisition are handled one at a time: a page that arrives while the previous one is still
/// being handled (its handler dispatches events) waits its turn.
class ImagePipeline final : public QObject {
    Q_OBJECT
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
    /// How an acquisition is started.
    struct StartOptions {
        bool withFrame = true;   ///< hand the paper frame over too (and mark a local scan under way)
        bool showDialog = false; ///< the scanner's own dialog first
        bool feeder = false;     ///< every sheet of the document feeder
        /// Only the next sheet of the feeder.
        bool oneSheet = false;
        /// An empty feeder is the normal end (of a run that has taken sheets): no error box.
        bool emptyFeederIsEnd = false;
    };

    ImagePipeline(Collaborators collaborators, std::function<PipelineControls()> controls, PipelineHooks hooks = {},
                  QObject* parent = nullptr);

    PipelineHooks& hooks() { return m_hooks; }

    /// The serial the next acquisition gets: a procedure that must not miss the signals of an
    /// acquisition that ends before its start returns (a remote one) watches for it first.
    std::uint64_t nextSerial() const { return m_serial + 1; }
    /// The acquisition under way, if any.
    const Acquisition* running() const { return m_running.empty() ? nullptr : &m_running.back().acquisition; }

    /// Starts a scan on the device-list entry: the board is cleared first unless the scan is an
    /// overlay (a first ID side always starts on a cleared board). While the scanner is busy the
    /// press is refused and nothing of the running acquisition is touched. Returns the serial
    /// when the acquisition started; a scan on a shared scanner has run its course by then.
    std::optional<std::uint64_t> scan(const ScanParameters& parameters, bool showDialog, Purpose purpose);
    /// Starts an acquisition for a procedure (second ID side, captures, feeder sheets,
    /// background data, a remote client's scan) without touching the board.
    std::optional<std::uint64_t> acquire(const ScanParameters& parameters, StartOptions how, Purpose purpose);
    /// No acquisition is under way, or only one whose page is being handled and whose scanner
    /// part is over: a new acquisition may start.
    bool canStart() const;
    /// Asks the scanner to stop the running acquisition; it still ends by signal.
    void cancel();
    /// One acquired page as BMP bytes.
    void onImageEvent(const QByteArray& bmp);
    /// A page scanned on another machine, decoded: the host has turned it already.
    void onReceivedImage(const QImage& page);
    /// The running acquisition stopped with an error.
    void onAcquisitionFailed(const QString& message);
    /// The running acquisition ended; one that brought no page counts as failed.
    void onAcquisitionFinished();

    /// Snaps near pixels with the progress panel shown; background correction takes over when on.
    QImage cleanUp(const QImage& image, quint32 colour, CleanUpTarget mode);

Q_SIGNALS:
    /// A page of `acquisition` has been handled: `page` is what its purpose made of it (the
    /// picture shown, printed or saved; the untouched page for background captures).
    void pageHandled(const vellumo::Acquisition& acquisition, const QImage& page);
    /// A page for another machine (a share client or an eSCL client), as a BMP file's bytes
    /// turned as the automatic turn says; it comes instead of pageHandled. Without a turn these
    /// are the scanner's bytes as they came: the client decodes the page anyway, so decoding it
    /// here would only delay it.
    void pageForClient(const vellumo::Acquisition& acquisition, const QByteArray& bmp);
    /// `acquisition` is over, with or without pages; its failure has been said already.
    void acquisitionEnded(const vellumo::Acquisition& acquisition, bool pageArrived);

private:
    struct Arrival {
        std::uint64_t serial;
        QByteArray bmp;
    };
    struct Running {
        Acquisition acquisition;
        int pagesArrived = 0;
        /// It finished while one of its pages was being handled: it ends after that page.
        bool endPending = false;
    };
    Acquisition begin(Purpose purpose, bool received);
    bool claimScanner();
    std::optional<std::uint64_t> start(const ScanParameters& parameters, StartOptions how, Purpose purpose);
    std::optional<std::uint64_t> runRemotely(Purpose purpose);
    void end();
    void report(const QString& message, Purpose purpose = Purpose::Plain);
    /// Decodes and turns a page of this machine's scanner, then handles it.
    void handle(const QByteArray& bmp);
    void handlePage(const QImage& page);
    bool turns() const;
    QImage turned(const QImage& page) const;
    void warnIfLowResolution(int width);
    QImage compose(const QImage& page, Purpose purpose, bool received);
    QImage drawSecondSide(const QImage& side);
    ProgressReport progressReport();

    Collaborators m_c;
    std::function<PipelineControls()> m_controls;
    PipelineHooks m_hooks;
    std::uint64_t m_serial = 0;
    /// The acquisitions under way: the last is the scanner's; one before it is only finishing
    /// the page whose handling started the last (a background capture offered on the spot).
    std::vector<Running> m_running;
    /// The controls of the acquisition whose page is being handled.
    PipelineControls m_now;
    /// The acquisition whose page is being handled now.
    std::optional<std::uint64_t> m_handling;
    std::deque<Arrival> m_waiting;
    /// The acquisition for which an empty feeder is no error.
    std::uint64_t m_emptyFeederIsEnd = 0;
};

} // namespace vellumo
