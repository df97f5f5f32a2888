#pragma once

#include "app/appservices.h"
#include "escl/esclhost.h"
#include "sharing/remotescan.h"
#include "sharing/sharehost.h"
#include "sharing/sharenode.h"

#include <QObject>

class QWidget;

namespace vellumo {

class DevicePanel;
class ImagePipeline;
class MainMenuBar;
class PageDocument;
class PercentPanel;
class ShareSetupDialog;

/// Scanner sharing in the main window: the command socket and image server from the window's
/// start, sharing started with the share switch, the search after "刷新", the share setup
/// window, and the pipeline's remote scan and hand-over.
class SharingWorkflow final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        PageDocument& document;
        DevicePanel& devices;
        MainMenuBar& menus;
        PercentPanel& waiting;
        QWidget& window;
        ImagePipeline& pipeline;
    };
    SharingWorkflow(const AppServices& services, Parts parts, QObject* parent = nullptr);

    /// At start-up: the share name in effect, and sharing started when the share switch is on.
    void start();
    /// The share name announced to clients.
    const QString& shareName() const { return m_shareName; }

    /// The search run after "刷新" (with the search switch on) and the listing of remote scanners.
    void search();
    /// "设置共享设备" with the window's answers: stores the share name, the shared scanners and
    /// whether other devices may scan over eSCL.
    void applySetup(const QString& shareName, const QStringList& shared, bool escl = false);

    ShareNode& node() { return m_node; }
    ShareHost& host() { return m_host; }
    EsclHost& escl() { return m_escl; }

private:
    void openPorts();
    void showTitle();
    /// This machine's share password, made on first use; sharing answers nothing without one.
    void takeOwnPassword();
    void renewOwnPassword(ShareSetupDialog& dialog);
    /// Asks once per search for the password of each host whose reply could not be opened.
    void askForPasswords();
    void openSetup();
    void remoteScan();
    void setWaiting(bool shown);

    const AppServices& m_services;
    Parts m_p;
    ShareNode m_node;
    ShareHost m_host;
    RemoteScan m_remote;
    EsclHost m_escl;
    QString m_shareName;
    bool m_started = false;
};

} // namespace vellumo
