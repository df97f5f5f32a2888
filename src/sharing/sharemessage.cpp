/*
 * Converts share messages to GBK byte strings and back. composeMessage builds each kind from a
 * marker plus sections made by field and endpointSection. parseMessage picks a parser by the first
 * four bytes and cuts the body with Cursor, failing on any missing separator or out-of-range
 * number. Scan replies carry only a bare decimal code after the marker. sharedDevicesValue and
 * sharedDeviceNames convert between a name list and its stored 0x01-separated form.
 */
#include "sharing/sharemessage.h"

#include "settings/gbk.h"

#include <climits>

namespace vellumo {

namespace {

constexpr char kFieldEnd = '\x01';
constexpr char kSectionEnd = '\x02';

const QByteArray kDiscoveryRequest = "#01#";
const QByteArray kDiscoveryReply = "@01@";
const QByteArray kScanRequest = "#10#";
const QByteArray kScanReply = "@10@";

QByteArray field(const QString& text) {
    return gbk::encode(text) + kFieldEnd;
}

QByteArray field(int number) {
    return QByteArray::number(number) + kFieldEnd;
}

QByteArray endpointSection(const ShareEndpoint& e) {
    return field(e.address) + field(e.commandPort) + field(e.transferPort) + kSectionEnd;
}

/// Cuts sections and fields off the front of a message body. GBK trail bytes are never below
/// 0x40, so the separators cannot occur inside a character.
class Cursor {
public:
    explicit Cursor(QByteArray rest) : m_rest(std::move(rest)) {}

    // When end is absent it returns nothing and leaves the rest untouched, so a failed take
    // consumes nothing.
    std::optional<QByteArray> take(char end) {
        const qsizetype at = m_rest.indexOf(end);
        if (at < 0)
            return std::nullopt;
        QByteArray taken = m_rest.left(at);
        m_rest.remove(0, at + 1);
        return taken;
    }

private:
    QByteArray m_rest;
};

// Decimal only, bounds included; an empty or non-numeric field, one out of range, or a field that
// take could not find all give nothing.
std::optional<int> number(const std::optional<QByteArray>& text, int low, int high) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> port(const std::optional<QByteArray>& text) {
    return number(text, 0, 65535);
}

std::optional<ShareEndpoint> endpoint(Cursor& body) {
    const std::optional<QByteArray> section = body.take(kSectionEnd);
    if (!section)
        return std::nullopt;
    // Fields after the third inside the section are ignored.
    Cursor fields(*section);
    const std::optional<QByteArray> address = fields.take(kFieldEnd);
    const std::optional<int> command = port(fields.take(kFieldEnd));
    const std::optional<int> transfer = port(fields.take(kFieldEnd));
    if (!address || !command || !transfer)
        return std::nullopt;
    return ShareEndpoint{gbk::decode(*address), *command, *transfer};
}

std::optional<ShareMessage> parseDiscoveryReply(Cursor& body) {
    const std::optional<ShareEndpoint> host = endpoint(body);
    const std::optional<QByteArray> names = body.take(kSectionEnd);
    const std::optional<QByteArray> shareName = body.take(kSectionEnd);
    if (!host || !names || !shareName)
        return std::nullopt;
    DiscoveryReply reply{*host, {}, gbk::decode(*shareName)};
    // The list holds names each ended by 0x01 plus one closing 0x01, so split yields empty chunks
    // that are skipped: A 0x01 B 0x01 0x01 gives A and B.
    for (const QByteArray& chunk : names->split(kFieldEnd)) {
        if (!chunk.isEmpty())
            reply.scanners << gbk::decode(chunk);
    }
    return reply;
}

std::optional<ShareMessage> parseScanRequest(Cursor& body) {
    const std::optional<ShareEndpoint> client = endpoint(body);
    const std::optional<QByteArray> section = body.take(kSectionEnd);
    if (!client || !section)
        return std::nullopt;
    Cursor fields(*section);
    std::optional<QByteArray> texts[4];
    for (auto& text : texts)
        text = fields.take(kFieldEnd);
    // These bounds only require a decimal that fits an int, negatives included; all five fields
    // are taken before any is checked.
    const std::optional<int> colour = number(fields.take(kFieldEnd), INT_MIN, INT_MAX);
    for (const auto& text : texts) {
        if (!text)
            return std::nullopt;
    }
    if (!colour)
        return std::nullopt;
    return ScanRequest{*client, gbk::decode(*texts[0]), gbk::decode(*texts[1]), gbk::decode(*texts[2]),
                       gbk::decode(*texts[3]), *colour};
}

} // namespace

QByteArray composeDiscoveryReply(const ShareEndpoint& host, const QString& sharedDevices, const QString& shareName) {
    return kDiscoveryReply + endpointSection(host) + gbk::encode(sharedDevices) + kFieldEnd + kSectionEnd +
           gbk::encode(shareName) + kSectionEnd;
}

QByteArray composeMessage(const ShareMessage& message) {
    if (const auto* request = std::get_if<DiscoveryRequest>(&message))
        return kDiscoveryRequest + endpointSection(request->client);
    if (const auto* reply = std::get_if<DiscoveryReply>(&message))
        return composeDiscoveryReply(reply->host, sharedDevicesValue(reply->scanners), reply->shareName);
    if (const auto* scan = std::get_if<ScanRequest>(&message)) {
        return kScanRequest + endpointSection(scan->client) + field(scan->scanner) + field(scan->widthMm) +
               field(scan->heightMm) + field(scan->dpi) + field(scan->colourValue) + kSectionEnd;
    }
    // Reached only for ScanReply, the last alternative; kFailed gives "@10@-1", with no
    // separators.
    return kScanReply + QByteArray::number(std::get<ScanReply>(message).code);
}

std::optional<ShareMessage> parseMessage(const QByteArray& text) {
    // A text shorter than four bytes matches no marker and gives nothing; bytes after the last
    // expected section are ignored.
    const QByteArray marker = text.left(4);
    Cursor body(text.mid(4));
    if (marker == kDiscoveryRequest) {
        if (const std::optional<ShareEndpoint> client = endpoint(body))
            return DiscoveryRequest{*client};
        return std::nullopt;
    }
    if (marker == kDiscoveryReply)
        return parseDiscoveryReply(body);
    if (marker == kScanRequest)
        return parseScanRequest(body);
    if (marker == kScanReply) {
        // The whole rest must be the number, and the qint16 range keeps the cast from wrapping.
        if (const std::optional<int> code = number(text.mid(4), -32768, 32767))
            return ScanReply{static_cast<qint16>(*code)};
    }
    return std::nullopt;
}

QString sharedDevicesValue(const QStringList& names) {
    QString value;
    for (const QString& name : names)
        value += name + QChar(kFieldEnd);
    return value;
}

QStringList sharedDeviceNames(const QString& value) {
    // Skipping empty parts drops the trailing separator's empty entry, so an empty name does not
    // survive a round trip.
    return value.split(QChar(kFieldEnd), Qt::SkipEmptyParts);
}

} // namespace vellumo
