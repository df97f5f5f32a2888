#pragma once

#include "platform/result.h"
#include "platform/tr.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace vellumo {

/// The failure text of acquire() when the user cancelled the options dialog.
inline constexpr const char* kScanCancelled = QT_TRANSLATE_NOOP("Vellumo", "扫描已取消");
/// The failure text of an acquisition that found the document feeder empty.
inline constexpr const char* kFeederEmpty = QT_TRANSLATE_NOOP("Vellumo", "扫描仪中没有文档，请放入文档后重试 (no documents)");

/// What the selected source offers, as told to other machines.
struct ScannerCapabilities {
    bool feeder = false;
    QList<int> resolutions; ///< dots per inch, ascending; empty when unknown
    double widthMm = 0;     ///< the largest scan area; 0 when unknown
    double heightMm = 0;
};

/// The scanner facility: a list of sources, the settings of the next scan and the acquisition.
///
/// Settings (pixel type, resolution, frame) are remembered and handed to the device when an
/// acquisition starts. acquire() returns at once; every signal below is delivered on the thread
/// that owns the scanner object (the UI thread) through the event loop, never from inside
/// acquire(), so handlers may start the next acquisition or wait with the Pump.
/// Per acquisition: zero or more imageEvent, then at most one acquisitionFailed, then exactly
/// one acquisitionFinished, by which time isBusy() is false again. While busy, refreshing,
/// selecting a source and acquiring are refused.
class Scanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Scanner() override = default;

    /// Enumerates the devices again; the current index becomes -1 when the list is empty. Fails
    /// when the scanner facility itself cannot start or list its devices (the list is then
    /// empty) and while busy; finding no device is no failure.
    virtual Status refreshSources() = 0;
    virtual int sourceCount() const = 0;
    virtual int currentSourceIndex() const = 0;
    virtual void setCurrentSourceIndex(int index) = 0;
    /// Display name of the source at the current index; empty when there is none.
    virtual QString currentSourceName() const = 0;
    /// Opens the source for the next acquisition and makes it current.
    virtual Status selectSource(int index) = 0;

    /// 0 black and white, 1 grey, 2 colour.
    virtual void setPixelType(int type) = 0;
    /// Dots per inch for both directions; 0 keeps the device's own resolution.
    virtual void setResolution(int dpi) = 0;
    /// Scan area in inches from the top-left corner of the glass.
    virtual void setFrame(double left, double top, double width, double height) = 0;

    /// Starts scanning on the selected source. With showDialog the user first sees the device's
    /// options; cancelling there starts nothing, emits nothing and returns the failure
    /// Tr::tr(kScanCancelled). With feeder, pages are taken from the document feeder until it is empty (a
    /// device without a feeder scans one page). Fails at once when no source is selected or an
    /// acquisition is still under way.
    virtual Status acquire(bool showDialog, bool feeder) = 0;
    /// Like acquire() with the feeder, but takes only the next sheet, so that whoever feeds
    /// sheet by sheet decides before each one; an empty feeder fails with Tr::tr(kFeederEmpty). A
    /// scanner that cannot feed single sheets refuses.
    virtual Status acquireSheet(bool showDialog) {
        (void)showDialog;
        return Status::failure(Tr::tr("此扫描仪不能逐张输稿"));
    }
    /// Asks a running acquisition to stop; it ends with acquisitionFinished and no failure, unless
    /// the device no longer answers at all: then the failure says so. Does nothing when idle.
    virtual void cancel() = 0;
    virtual bool isBusy() const = 0;
    /// What the selected source offers; nothing known unless a realisation reads it.
    virtual ScannerCapabilities capabilities() const { return {}; }

signals:
    /// One scanned page: the bytes of a complete 24-bit BMP file.
    void imageEvent(QByteArray bmp);
    /// Why the acquisition stopped early, as text for the user.
    void acquisitionFailed(QString message);
    /// After the last page or the failure.
    void acquisitionFinished();
};

} // namespace vellumo
