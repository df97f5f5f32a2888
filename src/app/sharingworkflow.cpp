#include "app/sharingworkflow.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/percentpanel.h"
#include "document/pagedocument.h"
#include "platform/prompts.h"
#include "scanning/imagepipeline.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "sharing/searchrun.h"
#include "sharing/sharekey.h"
#include "ui/networkchoicedialog.h"
#include "ui/sharesetupdialog.h"

#include <QAction>

namespace vellumo {

namespace {

const QString kTitle = QStringLiteral("Vellumo V4.5");

ShareAddresses addressesOf(const AppServices& services) {
    return services.addresses ? ShareAddresses::fixed(*services.addresses) : ShareAddresses::ofMachine();
}

} // namespace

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
               [this](const QByteArray& bmp) { m_p.pipeline.onReceivedImage(bmp); }) {
    const MainMenus& items = m_p.menus.items();
    m_node.shareOn = [share = items.shareScanner] { return share->isChecked(); };
    m_node.searchOn = [search = items.searchShared] { return search->isChecked(); };
    m_node.shareName = [this] { return m_shareName; };
    m_node.scanRequested = [this](const ScanRequest& request) { m_host.onScanRequest(request); };
    // Nothing listens while both switches are off; switching one on opens the ports.
    connect(items.shareScanner, &QAction::toggled, this, [this](bool on) {
        if (on) {
            takeOwnPassword();
            openPorts();
        } else {
            m_host.stop();
        }
    });
    connect(&m_host, &ShareHost::servingChanged, this, &SharingWorkflow::showTitle);

    PipelineHooks& hooks = m_p.pipeline.hooks();
    hooks.remoteScan = [this] { remoteScan(); };
    // After the device panel's own refresh has listed the local scanners.
    connect(&m_p.devices, &DevicePanel::refreshRequested, this, [this] {
        if (m_p.menus.items().searchShared->isChecked())
            search();
    });
    connect(items.shareSetup, &QAction::triggered, this, &SharingWorkflow::openSetup);
}

void SharingWorkflow::openPorts() {
    if (!m_node.bound())
        m_node.bindCommandPort(ShareNode::kCommandPort);
    if (!m_host.server().isListening())
        m_host.server().listen(ImageServer::kInitialPort);
}

void SharingWorkflow::start() {
    m_shareName = TextSetting(m_services.settings, keys::kShareName).value();
    if (m_shareName.isEmpty())
        m_shareName = QStringLiteral("匿名");
    m_node.setOwnPassword(ownSharePassword(m_services.settings));
    if (!m_p.menus.shareScanner()) {
        showTitle();
        return;
    }
    takeOwnPassword();
    openPorts();
    m_started = m_node.startCommandPort();
    showTitle();
    const QStringList& addresses = m_node.addresses().list;
    if (addresses.isEmpty()) {
        m_services.prompts.message(QStringLiteral("软件未联网无法开启共享功能"), PromptIcon::Error);
        return;
    }
    if (const std::optional<int> port = m_host.server().findTransferPort(addresses.first()))
        m_node.setTransferPort(*port);
}

void SharingWorkflow::showTitle() {
    QString title = kTitle + (m_started ? QStringLiteral(" 共享已启动") : QStringLiteral(" 共享未启动"));
    if (const QString client = m_host.servedClient(); !client.isEmpty())
        title += tr(" 正在为 %1 扫描").arg(client);
    m_p.window.setWindowTitle(title);
}

void SharingWorkflow::takeOwnPassword() {
    const QString password = ensureOwnSharePassword(m_services.settings);
    if (password.isEmpty())
        m_services.prompts.message(tr("共享密码无法保存，共享扫描仪未开启"), PromptIcon::Error);
    m_node.setOwnPassword(password);
}

void SharingWorkflow::renewOwnPassword(ShareSetupDialog& dialog) {
    const QString password = makeSharePassword();
    if (!TextSetting(m_services.settings, keys::kShareKey).set(password)) {
        m_services.prompts.message(tr("共享密码无法保存"), PromptIcon::Error);
        return;
    }
    m_node.setOwnPassword(password);
    dialog.showPassword(password);
}

void SharingWorkflow::askForPasswords() {
    HostList& hosts = m_node.hosts();
    for (int number = 1; number <= hosts.size(); ++number) {
        if (!hosts.host(number).locked())
            continue;
        const QString address = hosts.host(number).address;
        const std::optional<QString> password =
            m_services.prompts.inputText(tr("请输入共享密码"), address, QString());
        if (!password || password->trimmed().isEmpty())
            continue;
        if (!m_node.unlock(number, password->trimmed()))
            m_services.prompts.message(tr("共享密码不正确：%1").arg(address), PromptIcon::Error);
        else if (!rememberHostSharePassword(m_services.settings, address, password->trimmed()))
            m_services.prompts.message(tr("共享密码无法保存"), PromptIcon::Error);
    }
}

void SharingWorkflow::setWaiting(bool shown) {
    if (shown)
        m_p.waiting.setCaption(QStringLiteral("正在搜索"));
    m_p.waiting.setShown(shown);
}

void SharingWorkflow::search() {
    openPorts();
    m_p.window.setEnabled(false);
    setWaiting(true);
    const bool searched = runSearch(
        m_node, m_services.pump,
        [this](const QStringList& addresses) { return NetworkChoiceDialog::choose(addresses, &m_p.window); },
        [this](int percent) { m_p.waiting.setPercent(percent); });
    setWaiting(false);
    m_p.window.setEnabled(true);
    if (searched) {
        askForPasswords();
        m_p.devices.addDevices(m_node.hosts().deviceEntries());
    }
}

void SharingWorkflow::applySetup(const QString& shareName, const QStringList& shared) {
    TextSetting(m_services.settings, keys::kShareName).set(shareName);
    m_shareName = shareName.isEmpty() ? m_node.chosenAddress : shareName;
    TextSetting(m_services.settings, keys::kSharedDevices).set(sharedDevicesValue(shared));
}

void SharingWorkflow::openSetup() {
    QStringList local;
    for (const DeviceEntry& entry : m_p.devices.localDevices())
        local << entry.text;
    const QStringList shared = sharedDeviceNames(TextSetting(m_services.settings, keys::kSharedDevices).value());
    ShareSetupDialog dialog(local, shared, TextSetting(m_services.settings, keys::kShareName).value(), &m_p.window);
    dialog.showPassword(ownSharePassword(m_services.settings));
    connect(&dialog, &ShareSetupDialog::newPasswordRequested, this, [this, &dialog] { renewOwnPassword(dialog); });
    if (dialog.exec() == QDialog::Accepted)
        applySetup(dialog.shareName(), dialog.tickedScanners());
}

void SharingWorkflow::remoteScan() {
    const ScanControls c = m_p.devices.controls();
    m_remote.run({c.parameters.entryValue, c.deviceText, c.paperWidthText, c.paperHeightText, c.resolutionText,
                  int(c.colourMode)});
}

} // namespace vellumo
