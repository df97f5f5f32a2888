/*
 * Connects scanner sharing to the main window. `ShareNode` holds the command port and the address
 * list. `ShareHost` answers scan requests from clients through its image server. `RemoteScan`
 * drives a scan on another machine and reports progress on the waiting panel. `EsclHost` serves
 * eSCL clients. The constructor ties the node's callbacks to the menu switches and connects the
 * share switch, the device panel's refresh and the setup action. `start()` then loads the share
 * name and, when the share switch is on, opens the ports. The node and the eSCL host read
 * `m_shareName` through lambdas, so a name changed in `applySetup` reaches them without rewiring.
 */
#include "app/sharingworkflow.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/percentpanel.h"
#include "document/pagedocument.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "scanning/imagepipeline.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "sharing/searchrun.h"
#include "sharing/sharekey.h"
#include "ui/networkchoicedialog.h"
#include "ui/sharesetupdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QStatusBar>

namespace vellumo {

namespace {

const QString kTitle = QStringLiteral("Vellumo V4.5");

// Uses the address list from the services when one is given; otherwise uses what
// `ShareAddresses::ofMachine` finds for this machine.
ShareAddresses addressesOf(const AppServices& services) {
    return services.addresses ? ShareAddresses::fixed(*services.addresses) : ShareAddresses::ofMachine();
}

} // namespace

// `m_node` is built before `m_host`, `m_remote` and `m_escl` because their initialisers take it or
// its addresses. The lambdas capture `this`, so they read `m_p` and `m_shareName` when called, not
// at construction; `m_shareName` stays empty until `start()` or `applySetup` sets it.
SharingWorkflow::SharingWorkflow(const AppServices& services, Parts parts, QObject* parent)
    : QObject(parent), m_services(services), m_p(parts),
      m_node({services.settings, services.clock, parts.document.log(), addressesOf(services)}),
      m_host({m_node, services.scanner, services.settings, parts.pipeline, parts.document},
             [this] { return m_p.devices.localDevices(); }, [this] { return m_p.menus.showScannerDialog(); }),
      m_remote({m_node, services.prompts, services.pump, services.programDirectory},
               {[this](bool shown) { setWaiting(shown); },
                [this](const QString& status) { m_p.waiting.setCaption(status); },
                [this](int percent) { m_p.waiting.setPercent(percent); },
                [this](bool enabled) { m_p.window.setEnabled(enabled); }},
               [this](const QImage& page) { m_p.pipeline.onReceivedImage(page); }),
      m_escl({services.settings, m_node.addresses(),
              {services.scanner, parts.pipeline, parts.document, services.programDirectory}, [this] { return m_shareName; }},
             [this] {
                 // While the device panel lists any local device, eSCL serves the host's shared
                 // entry. Otherwise it serves the first source the scanner service finds among the
                 // names stored in the shared-devices setting.
                 if (!m_p.devices.localDevices().isEmpty())
                     return m_host.sharedEntry();
                 return firstSharedSource(m_services.scanner,
                                          sharedDeviceNames(TextSetting(m_services.settings, keys::kSharedDevices).value()));
             }) {
    const MainMenus& items = m_p.menus.items();
    // Each call reads the action's checked state, so the node sees the current switch position
    // without being told of toggles.
    m_node.shareOn = [share = items.shareScanner] { return share->isChecked(); };
    m_node.searchOn = [search = items.searchShared] { return search->isChecked(); };
    m_node.shareName = [this] { return m_shareName; };
    // Scan requests that arrive on the command port are passed straight to `m_host`.
    m_node.scanRequested = [this](const ScanRequest& request) { m_host.onScanRequest(request); };
    // Nothing listens while both switches are off; switching one on opens the ports.
    connect(items.shareScanner, &QAction::toggled, this, [this](bool on) {
        // Switching on makes sure a password exists before the ports open. Switching off calls
        // only `m_host.stop()`; the node's command port is left as it is.
        if (on) {
            takeOwnPassword();
            openPorts();
        } else {
            m_host.stop();
        }
        m_escl.update(on);
    });
    // The title is rebuilt whenever the host starts or stops serving a client, so the serving note
    // appears and disappears with it.
    connect(&m_host, &ShareHost::servingChanged, this, &SharingWorkflow::showTitle);
    // Who scans over eSCL, in the window's status line.
    if (auto* main = qobject_cast<QMainWindow*>(&m_p.window))
        connect(&m_escl, &EsclHost::activity, main->statusBar(), [main](const QString& text) { main->statusBar()->showMessage(text); });

    PipelineHooks& hooks = m_p.pipeline.hooks();
    // The pipeline's remote-scan hook ends in `remoteScan()`, which reads the device panel's
    // current controls.
    hooks.remoteScan = [this] { remoteScan(); };
    // After the device panel's own refresh has listed the local scanners.
    connect(&m_p.devices, &DevicePanel::refreshRequested, this, [this] {
        // eSCL is told of every refresh. The search runs only while the search switch is ticked,
        // and `search()` opens the ports itself.
        m_escl.devicesChanged();
        if (m_p.menus.items().searchShared->isChecked())
            search();
    });
    connect(items.shareSetup, &QAction::triggered, this, &SharingWorkflow::openSetup);
}

void SharingWorkflow::openPorts() {
    // Each port is opened only if it is not already open, so toggles and searches can call this
    // repeatedly.
    if (!m_node.bound())
        m_node.bindCommandPort(ShareNode::kCommandPort);
    if (!m_host.server().isListening())
        m_host.server().listen(ImageServer::kInitialPort);
}

void SharingWorkflow::start() {
    // An empty stored name falls back to a fixed default name. The stored password is handed to
    // the node even when sharing stays off.
    m_shareName = TextSetting(m_services.settings, keys::kShareName).value();
    if (m_shareName.isEmpty())
        m_shareName = QStringLiteral("匿名");
    m_node.setOwnPassword(ownSharePassword(m_services.settings));
    // With the share switch off, nothing is opened and `m_started` keeps its value, so the title
    // shows sharing as not started on first use.
    if (!m_p.menus.shareScanner()) {
        showTitle();
        return;
    }
    takeOwnPassword();
    openPorts();
    m_escl.update(true);
    // `m_started` records whether the command port started; `showTitle` reads only this flag, not
    // the host's state.
    m_started = m_node.startCommandPort();
    showTitle();
    const QStringList& addresses = m_node.addresses().list;
    // With no address, the transfer port is left unset and the error is shown after the title has
    // already been updated.
    if (addresses.isEmpty()) {
        m_services.prompts.message(Tr::tr("软件未联网无法开启共享功能"), PromptIcon::Error);
        return;
    }
    // Only the first address is used to look up the transfer port; when none is found, the node
    // keeps whatever port it had.
    if (const std::optional<int> port = m_host.server().findTransferPort(addresses.first()))
        m_node.setTransferPort(*port);
}

void SharingWorkflow::showTitle() {
    // For example, with `m_started` true and a served client, the title is `kTitle`, then the
    // started suffix, then the serving note with the client's name in %1.
    QString title = kTitle + (m_started ? Tr::tr(" 共享已启动") : Tr::tr(" 共享未启动"));
    if (const QString client = m_host.servedClient(); !client.isEmpty())
        title += Tr::tr(" 正在为 %1 扫描").arg(client);
    m_p.window.setWindowTitle(title);
}

void SharingWorkflow::takeOwnPassword() {
    // An empty result means no password could be stored. The error is shown, but the empty
    // password is still handed to the node.
    const QString password = ensureOwnSharePassword(m_services.settings);
    if (password.isEmpty())
        m_services.prompts.message(Tr::tr("共享密码无法保存，共享扫描仪未开启"), PromptIcon::Error);
    m_node.setOwnPassword(password);
}

void SharingWorkflow::renewOwnPassword(ShareSetupDialog& dialog) {
    const QString password = makeSharePassword();
    // The new password reaches the node and the dialog only after the setting has stored it; on
    // failure both keep the old one.
    if (!TextSetting(m_services.settings, keys::kShareKey).set(password)) {
        m_services.prompts.message(Tr::tr("共享密码无法保存"), PromptIcon::Error);
        return;
    }
    m_node.setOwnPassword(password);
    dialog.showPassword(password);
}

void SharingWorkflow::askForPasswords() {
    HostList& hosts = m_node.hosts();
    // Host numbers run from 1 to `hosts.size()` inclusive. Only locked hosts are asked. A
    // cancelled or blank answer skips the host, and the answer is trimmed before unlocking and
    // storing.
    for (int number = 1; number <= hosts.size(); ++number) {
        if (!hosts.host(number).locked())
            continue;
        const QString address = hosts.host(number).address;
        const std::optional<QString> password = m_services.prompts.inputSecret(Tr::tr("请输入共享密码"), address);
        if (!password || password->trimmed().isEmpty())
            continue;
        // A password is remembered only after the node has accepted it, so a rejected password is
        // not stored.
        if (!m_node.unlock(number, password->trimmed()))
            m_services.prompts.message(Tr::tr("共享密码不正确：%1").arg(address), PromptIcon::Error);
        else if (!rememberHostSharePassword(m_services.settings, address, password->trimmed()))
            m_services.prompts.message(Tr::tr("共享密码无法保存"), PromptIcon::Error);
    }
}

void SharingWorkflow::setWaiting(bool shown) {
    // Showing resets the caption to the searching text; hiding leaves the caption as it was.
    if (shown)
        m_p.waiting.setCaption(Tr::tr("正在搜索"));
    m_p.waiting.setShown(shown);
}

void SharingWorkflow::search() {
    openPorts();
    // The window stays disabled and the waiting panel shown for the whole run. `runSearch` pumps
    // events through `m_services.pump` and may ask the user to pick a network.
    m_p.window.setEnabled(false);
    setWaiting(true);
    const bool searched = runSearch(
        m_node, m_services.pump,
        [this](const QStringList& addresses) { return NetworkChoiceDialog::choose(addresses, &m_p.window); },
        [this](int percent) { m_p.waiting.setPercent(percent); });
    setWaiting(false);
    m_p.window.setEnabled(true);
    // Passwords are asked before the remote hosts' device entries are added to the device panel.
    if (searched) {
        askForPasswords();
        m_p.devices.addDevices(m_node.hosts().deviceEntries());
    }
}

void SharingWorkflow::applySetup(const QString& shareName, const QStringList& shared, bool escl) {
    TextSetting(m_services.settings, keys::kShareName).set(shareName);
    // An empty name is stored as empty, but the node's chosen address becomes the name in effect.
    m_shareName = shareName.isEmpty() ? m_node.chosenAddress : shareName;
    TextSetting(m_services.settings, keys::kSharedDevices).set(sharedDevicesValue(shared));
    FlagSetting(m_services.settings, keys::kEsclOn).set(escl);
    // Serves the newly shared scanner under its own name, or stops when eSCL was unticked.
    m_escl.update(false);
    m_escl.update(m_p.menus.shareScanner());
}

// The dialog starts from the device panel's local entries and the stored shared names, share name,
// eSCL flag and password.
void SharingWorkflow::openSetup() {
    QStringList local;
    for (const DeviceEntry& entry : m_p.devices.localDevices())
        local << entry.text;
    const QStringList shared = sharedDeviceNames(TextSetting(m_services.settings, keys::kSharedDevices).value());
    ShareSetupDialog dialog(local, shared, TextSetting(m_services.settings, keys::kShareName).value(), &m_p.window);
    dialog.esclBox()->setChecked(FlagSetting(m_services.settings, keys::kEsclOn).value());
    dialog.showPassword(ownSharePassword(m_services.settings));
    // The connection captures the stack dialog by reference; the signal can only fire while
    // `exec()` runs.
    connect(&dialog, &ShareSetupDialog::newPasswordRequested, this, [this, &dialog] { renewOwnPassword(dialog); });
    // A cancelled dialog stores nothing from the form, but a password renewed inside it has
    // already been saved.
    if (dialog.exec() == QDialog::Accepted)
        applySetup(dialog.shareName(), dialog.tickedScanners(), dialog.esclBox()->isChecked());
}

void SharingWorkflow::remoteScan() {
    // The colour mode is sent as its integer value, together with the panel's texts for device,
    // paper and resolution.
    const ScanControls c = m_p.devices.controls();
    m_remote.run({c.parameters.entryValue, c.deviceText, c.paperWidthText, c.paperHeightText, c.resolutionText,
                  int(c.colourMode)});
}

} // namespace vellumo
