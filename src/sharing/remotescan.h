#pragma once

#include "sharing/imagedownload.h"

#include <QImage>
#include <QObject>
#include <functional>

namespace vellumo {

class Prompts;
class Pump;
class ShareNode;

/// The device-list entry and scan fields of a remote scan, as the main window shows them.
struct RemoteScanFields {
    int entryValue = 0;
    QString entryText;
    QString widthMm;
    QString heightMm;
    QString dpi;
    int colourValue = 0;
};

/// The main window's waiting panel and its enabled state, as the remote scan drives them.
struct WaitingView {
    std::function<void(bool shown)> show;
    std::function<void(const QString& status)> status;
    std::function<void(int percent)> percent;
    std::function<void(bool enabled)> enableWindow;
};

/// Scans on another machine's shared scanner: asks the host, waits for its answers, downloads
/// the image and hands it to the pipeline. Runs on the UI thread from start to end, with the
/// window disabled while it waits.
class RemoteScan final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        ShareNode& node;
        Prompts& prompts;
        Pump& pump;
        QString programDirectory;
    };
    /// Takes the received page, decoded once here.
    using Receive = std::function<void(const QImage& page)>;

    RemoteScan(Collaborators collaborators, WaitingView view, Receive receive, QObject* parent = nullptr);

    void run(const RemoteScanFields& fields);
    /// The file the last image was written to.
    const QString& downloadFile() const { return m_file; }

private:
    bool waitForReply(int stepMs);
    void askHost();
    void fetchImage(const QString& hostAddress, int transferPort);
    QString chooseDownloadFile() const;
    void finish();

    Collaborators m_c;
    WaitingView m_view;
    Receive m_receive;
    ImageDownload m_download;
    /// Where the last image was written: "download.bmp", or a random name when that is stuck.
    QString m_file;
};

} // namespace vellumo
