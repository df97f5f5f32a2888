/*
 * Runs the eSCL side of a sharing host. update() turns the HTTP server on or off, start() picks an
 * address and port, points the service's job URLs at them and announces the served device, and
 * stop() abandons any job, closes the server and withdraws the announcement. Requests go from
 * HttpServer straight into EsclService::handle, and the service's activity signal is forwarded
 * unchanged. The announcement is rebuilt from EsclService::device() on each start and on each
 * device-list change while serving. Two free helpers pick the first shared local source and build
 * the DNS-SD TXT record.
 */
#include "escl/esclhost.h"

#include "document/pagedocument.h"
#include "platform/scanner.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

namespace vellumo {

// The handler lambda forwards every request to m_service. Members are built in declaration order,
// so m_service exists before m_server and its handler.
EsclHost::EsclHost(Collaborators collaborators, EsclService::DeviceSource device, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_service(m_c.service, std::move(device)),
      m_server([this](const HttpRequest& request, const QHostAddress& peer,
                      HttpReply reply) { m_service.handle(request, peer, reply); },
               HttpServer::Limits{}),
      m_announcer(m_c.service.document.log()) {
    connect(&m_service, &EsclService::activity, this, &EsclHost::activity);
}

void EsclHost::update(bool sharing) {
    // Sharing alone is not enough, because the eSCL flag setting must also be on. Repeated calls
    // with the same state do nothing, since start and stop run only when serving() has to change.
    const bool wanted = sharing && FlagSetting(m_c.settings, keys::kEsclOn).value();
    if (wanted && !serving())
        start();
    else if (!wanted && serving())
        stop();
}

std::optional<QHostAddress> EsclHost::bindAddress() const {
    // A test setup's addresses are the only ones it may use.
    if (m_c.addresses.fromEnvironment)
        return m_c.addresses.bindAddress();
    const QString chosen = TextSetting(m_c.settings, keys::kEsclAddress).value();
    if (!chosen.isEmpty())
        return QHostAddress(chosen);
    // With no setting and no sharing addresses there is nothing to bind.
    if (m_c.addresses.list.isEmpty())
        return std::nullopt;
    return QHostAddress(m_c.addresses.list.first());
}

void EsclHost::start() {
    DebugLog& log = m_c.service.document.log();
    const std::optional<QHostAddress> address = bindAddress();
    if (!address || address->isNull()) {
        log.write(QStringLiteral("   eSCL 未启动：没有可用的地址"));
        return;
    }
    const int configured = IntSetting(m_c.settings, keys::kEsclPort).value();
    // A port of 0 or less scans kFirstPort to kLastPort. A positive port gives a one-port range,
    // so 8095 tries only 8095.
    const int first = configured > 0 ? configured : kFirstPort;
    const int last = configured > 0 ? configured : kLastPort;
    // The loop stops at the first port on which listen() succeeds.
    for (int port = first; port <= last && !m_server.isListening(); ++port)
        m_server.listen(*address, quint16(port));
    if (!m_server.isListening()) {
        log.write(QStringLiteral("   eSCL 未启动：%1 端口 %2-%3 都不可用").arg(address->toString()).arg(first).arg(last));
        return;
    }
    const QString host = address->isEqual(QHostAddress::AnyIPv4) && !m_c.addresses.list.isEmpty()
                             ? m_c.addresses.list.first()
                             : address->toString();
    m_service.setBaseUrl(QStringLiteral("http://%1:%2").arg(host).arg(m_server.port()).toLatin1());
    log.write(QStringLiteral("   eSCL 已启动：%1:%2").arg(address->toString()).arg(m_server.port()));
    announce();
}

void EsclHost::devicesChanged() {
    if (serving())
        announce();
}

void EsclHost::announce() {
    const std::optional<EsclDevice> device = m_service.device();
    // With no device, an earlier announcement is withdrawn rather than left advertising a scanner
    // no longer served.
    if (!device) {
        m_announcer.withdraw();
        m_c.service.document.log().write(QStringLiteral("   eSCL 未公告：没有共享的扫描仪"));
        return;
    }
    const QString name = m_c.shareName ? m_c.shareName() : QString();
    // The name is the share name, a space and the make and model, or the make and model alone
    // without a share name. It is announced on the server's bound address and port.
    m_announcer.announce({(name.isEmpty() ? QString() : name + QStringLiteral(" ")) + device->makeAndModel,
                          m_server.serverAddress(), m_server.port(), esclTxt(*device)});
}

void EsclHost::stop() {
    // The job is ended before the server closes, so a scanning acquisition is cancelled or a
    // finished job is recorded first.
    m_service.abandonJob();
    m_server.close();
    m_announcer.withdraw();
    m_c.service.document.log().write(QStringLiteral("   eSCL 已停止"));
}

std::optional<DeviceEntry> firstSharedSource(Scanner& scanner, const QStringList& shared) {
    // Nothing is returned while the scanner is busy, so the refresh never disturbs a running scan.
    // The first match follows the device list's order, not the order of shared.
    if (scanner.isBusy())
        return std::nullopt;
    for (const DeviceEntry& entry : refreshLocalDevices(scanner, {}).entries)
        if (shared.contains(entry.text))
            return entry;
    return std::nullopt;
}

QList<QByteArray> esclTxt(const EsclDevice& device) {
    // ty is cut to 200 bytes, keeping each TXT string under the 255-byte DNS limit. is names adf
    // only when the capabilities report a feeder. UUID is the same one the capabilities document
    // carries.
    return {"txtvers=1",
            "ty=" + device.makeAndModel.toUtf8().left(200),
            "rs=eSCL",
            "pdl=image/jpeg,application/pdf",
            "cs=color,grayscale,binary",
            device.capabilities.feeder ? QByteArray("is=platen,adf") : QByteArray("is=platen"),
            "UUID=" + device.uuid.toLatin1(),
            "vers=2.63"};
}

} // namespace vellumo
