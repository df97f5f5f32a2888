#pragma once

#include "platform/sane/saneoptions.h"
#include "platform/scanner.h"

#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellumo {

class SaneAcquisition;
class SaneSession;

/// One entry of SANE's device list.
struct SaneDeviceInfo {
    QString name;    ///< SANE device name, e.g. "test:0"
    QString vendor;
    QString model;
};

/// The scanner facility on SANE. SANE is initialised on the first refresh (so the configuration
/// folder can still be chosen before) and shut down with the last SaneScanner. Pages are read
/// on a worker thread, because sane_read blocks, and reach the UI thread as queued signals.
/// Only locally attached devices are listed.
///
/// A read that never returns (a device unplugged mid-scan) holds up neither cancel() nor the
/// destructor beyond the stop timeout: the device is given up, reported with acquisitionFailed,
/// and has to be selected again.
class SaneScanner final : public Scanner {
    Q_OBJECT
public:
    /// Runs the options form on the open device; true when the user chose to scan.
    using OptionsDialog = std::function<bool(SaneOptions& options)>;

    /// Without a dialog, "show the options first" scans with the options as they are.
    explicit SaneScanner(OptionsDialog dialog = {}, QObject* parent = nullptr);
    /// Stops a running acquisition, waiting for its thread no longer than the stop timeout.
    ~SaneScanner() override;

    Status refreshSources() override;
    int sourceCount() const override { return int(m_names.size()); }
    int currentSourceIndex() const override { return m_current; }
    void setCurrentSourceIndex(int index) override;
    QString currentSourceName() const override;
    Status selectSource(int index) override;

    void setPixelType(int type) override { m_pixelType = type; }
    void setResolution(int dpi) override { m_dpi = dpi; }
    void setFrame(double left, double top, double width, double height) override;

    Status acquire(bool showDialog, bool feeder) override;
    Status acquireSheet(bool showDialog) override;
    void cancel() override;
    bool isBusy() const override { return m_busy; }
    ScannerCapabilities capabilities() const override;

    /// How long a stop waits for a read that does not return: after a quarter of it the read is
    /// interrupted with sane_cancel, after all of it the device is given up. 8 s unless set.
    void setStopTimeout(std::chrono::milliseconds timeout) { m_stopTimeout = timeout; }

    /// "vendor model" per device, unique (a shared name gets the device name in parentheses)
    /// and free of "/", since the name also becomes part of file names.
    static QStringList displayNames(const std::vector<SaneDeviceInfo>& devices);

private:
    struct HandleCloser {
        void operator()(void* handle) const;
    };
    using Handle = std::unique_ptr<void, HandleCloser>;

    Status applySettings(SaneOptions& options, bool feeder, bool& feederSelected);
    /// `batch`: every sheet of the feeder rather than one.
    Status startAcquisition(bool showDialog, bool feeder, bool batch);
    Status applyMode(SaneOptions& options);
    void applyFrame(SaneOptions& options);
    std::chrono::milliseconds interruptDelay() const { return m_stopTimeout / 4; }
    void afterStopDelay(std::chrono::milliseconds delay, void (SaneScanner::*step)());
    void interruptStoppingRead();
    void giveUpStoppingRead();
    void stopNow();
    bool abandonAcquisition();
    void post(std::function<void()> work);
    void finishAcquisition();

    OptionsDialog m_dialog;
    std::shared_ptr<SaneSession> m_session;
    std::vector<SaneDeviceInfo> m_devices;
    QStringList m_names;
    int m_current = -1;
    Handle m_handle;
    int m_openIndex = -1;

    std::optional<int> m_pixelType;
    int m_dpi = 0;
    std::optional<std::array<double, 4>> m_frame;

    std::unique_ptr<SaneAcquisition> m_acquisition;
    int m_acquisitionNumber = 0;  // tells a stop step whether its acquisition still runs
    std::chrono::milliseconds m_stopTimeout{8000};
    bool m_busy = false;
};

} // namespace vellumo
