#pragma once

#include "platform/result.h"
#include "scanning/cleanuppass.h"
#include "scanning/scansettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace vellumo {

class CompositionBoard;
class DebugLog;
class Printer;
class Prompts;
class Pump;
class Scanner;
class Settings;
struct ScanState;

/// What the controls say at the moment an image arrives.
struct PipelineControls {
    std::optional<int> autoTurn;  ///< 0, 90, 180 or 270 (clockwise); none when no item is ticked
    bool overlay = false;
    quint32 transparentColour = 0;
    QString backgroundPicture;
    bool feederMode1 = true;
    bool backgroundCorrection = false;
    QString deviceText;
    QString resolutionText;
};

/// The procedures of other modules the pipeline hands over to; an empty one is skipped.
struct PipelineHooks {
    std::function<void(const QByteArray& bmp)> remoteHandOver;
    std::function<void()> remoteScan;
    std::function<void()> secondSide;
    std::function<void()> automaticSave;
    std::function<QByteArray(const QByteArray& bmp)> backgroundCorrection;
    std::function<void(bool shown)> showProgress;
    std::function<void(int percent)> progress;
};

/// Starts local scans and turns every acquired image into the page on the composition board,
/// as the mode flags say: plain, over a background picture, as an overlay, as ID-card sides,
/// printed, captured, or handed over.
class ImagePipeline {
public:
    struct Collaborators {
        Scanner& scanner;
        Settings& settings;
        Prompts& prompts;
        Pump& pump;
        Printer& printer;
        DebugLog& debugLog;
        ScanState& state;
        CompositionBoard& board;
        QString programDirectory;
    };

    ImagePipeline(Collaborators collaborators, std::function<PipelineControls()> controls, PipelineHooks hooks = {});

    PipelineHooks& hooks() { return m_hooks; }

    /// Starts a scan on the device-list entry; returns as soon as the acquisition has started.
    void scan(const ScanParameters& parameters, bool showDialog, bool overlay);
    /// One acquired page as BMP bytes.
    void onImageEvent(const QByteArray& bmp);
    /// The acquisition stopped with an error.
    void onAcquisitionFailed(const QString& message);

    /// Snaps near pixels with the progress panel shown; background correction takes over when on.
    QImage cleanUp(const QImage& image, quint32 colour, CleanUpTarget mode);

private:
    QImage turned(const QImage& page) const;
    void warnIfLowResolution(int width);
    void writeBackgroundData(const QImage& page);
    QImage compose(const QImage& page, bool& plainPage);
    void printPage(const QImage& picture);
    ProgressReport progressReport();

    Collaborators m_c;
    std::function<PipelineControls()> m_controls;
    PipelineHooks m_hooks;
    PipelineControls m_now;
};

} // namespace vellumo
