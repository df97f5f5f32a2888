/*
 * Checks the share protocol's text messages and the list of discovered hosts built from them. Each
 * message kind is composed, compared with its exact bytes (Chinese fields in GBK), parsed back and
 * composed again, while malformed texts must parse to nothing. HostList tests show that a reply
 * from a known address replaces its entry in place, that device entries are numbered by host
 * position, and that floods of forged replies stay within kMaxHosts, kMaxScanners, kMaxNameLength
 * and kMaxSealedReply. randomName must give six-character names that differ from call to call.
 */
#include "settings/gbk.h"
#include "sharing/hostlist.h"
#include "sharing/randomname.h"
#include "sharing/sharemessage.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// Chinese fields travel as GBK, so expected bytes must be built from the same encoding the
// composer uses.
QByteArray gbkBytes(const QString& text) {
    return gbk::encode(text);
}

// Pairs a message value with the exact bytes it must compose to and parse from.
struct LayoutCase {
    const char* name;
    ShareMessage message;
    QByteArray bytes;
};

// Each message kind byte for byte, as every installation reads it.
TEST(ShareMessage, EveryKindHasItsExactLayout) {
    // Fields end with 0x01 and sections with 0x02, requests start with '#' and replies with '@',
    // and a scan reply is just "@10@" and a number; a scanner list ends with an extra 0x01 before
    // its 0x02, and numbers travel as text, so "210.5" keeps its decimal.
    const LayoutCase cases[] = {
        {"discovery request", DiscoveryRequest{{"192.168.1.23", 2030, 3550}},
         QByteArray("#01#192.168.1.23\x01" "2030\x01" "3550\x01\x02")},
        {"discovery reply", DiscoveryReply{{"192.168.1.7", 3050, 3560}, {"A", "扫描仪"}, "前台"},
         "@01@192.168.1.7\x01" "3050\x01" "3560\x01\x02" "A\x01" + gbkBytes("扫描仪") + "\x01\x01\x02" +
             gbkBytes("前台") + "\x02"},
        {"scan request", ScanRequest{{"10.0.0.5", 2030, 3050}, "扫描仪", "210.5", "297", "300", 2},
         "#10#10.0.0.5\x01" "2030\x01" "3050\x01\x02" + gbkBytes("扫描仪") + "\x01" "210.5\x01" "297\x01" "300\x01"
                                                                           "2\x01\x02"},
        {"scan reply", ScanReply{-1}, QByteArray("@10@-1")},
        {"scan reply ready", ScanReply{11}, QByteArray("@10@11")},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(composeMessage(c.message), c.bytes);
        // Composing the parsed value must give the same bytes back, so parsing drops nothing the
        // layout carries.
        const std::optional<ShareMessage> parsed = parseMessage(c.bytes);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(composeMessage(*parsed), c.bytes);
    }
}

TEST(ShareMessage, ReplyFieldsAreReadBack) {
    // sharedDevicesValue builds the stored form of the shared list, so this checks that list
    // survives composing and parsing as two separate scanners.
    const QByteArray text = composeDiscoveryReply({"127.0.0.2", 2030, 3550}, sharedDevicesValue({"甲", "乙"}), "匿名");
    const auto parsed = parseMessage(text);
    ASSERT_TRUE(parsed && std::holds_alternative<DiscoveryReply>(*parsed));
    const auto& reply = std::get<DiscoveryReply>(*parsed);
    EXPECT_EQ(reply.host, (ShareEndpoint{"127.0.0.2", 2030, 3550}));
    EXPECT_EQ(reply.scanners, (QStringList{"甲", "乙"}));
    EXPECT_EQ(reply.shareName, "匿名");
}

// An empty "共享机器" leaves only the closing 0x01 in section 2: no scanner, no device entry.
TEST(ShareMessage, EmptySharedListGivesNoScanner) {
    // The middle section holds only 0x01, the list terminator with no names before it.
    const QByteArray text = composeDiscoveryReply({"127.0.0.2", 2030, 3550}, QString(), "匿名");
    EXPECT_EQ(text, QByteArray("@01@127.0.0.2\x01" "2030\x01" "3550\x01\x02\x01\x02") + gbkBytes("匿名") + "\x02");
    const auto reply = std::get<DiscoveryReply>(*parseMessage(text));
    EXPECT_TRUE(reply.scanners.isEmpty());
    // The host is still recorded, with size 1, but it offers nothing to choose.
    HostList hosts;
    hosts.update(reply);
    EXPECT_EQ(hosts.size(), 1);
    EXPECT_TRUE(hosts.deviceEntries().isEmpty());
}

TEST(ShareMessage, MalformedTextsAreRefused) {
    // Each text fails for one reason: nothing, a header only, an unknown kind, an unclosed
    // section, a bad or too large port, a missing section or field, or a scan reply whose number
    // is missing, not a number or refused.
    const QByteArray texts[] = {
        "",
        "#01#",
        "#99#1\x01" "2\x01" "3\x01\x02",
        "#01#127.0.0.2\x01" "2030\x01" "3550\x01",          // section never ends
        "#01#127.0.0.2\x01" "port\x01" "3550\x01\x02",      // port not a number
        "#01#127.0.0.2\x01" "70000\x01" "3550\x01\x02",     // port out of range
        "@01@127.0.0.2\x01" "2030\x01" "3550\x01\x02" "A\x01\x01\x02", // share name section missing
        "#10#127.0.0.2\x01" "2030\x01" "3550\x01\x02" "A\x01" "210\x01" "297\x01\x02", // fields missing
        "@10@",
        "@10@ten",
        "@10@40000",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(parseMessage(text).has_value());
    }
}

TEST(HostList, AKnownAddressIsReplacedInPlace) {
    HostList hosts;
    hosts.update({{"127.0.0.2", 2030, 3550}, {"A"}, "one"});
    hosts.update({{"127.0.0.3", 3050, 3560}, {"B", "C"}, "two"});
    hosts.update({{"127.0.0.2", 3050, 3570}, {"D"}, "renamed"});
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts.find("127.0.0.2"), 1);
    EXPECT_EQ(hosts.find("127.0.0.3"), 2);
    EXPECT_EQ(hosts.find("127.0.0.4"), 0);
    EXPECT_EQ(hosts.host(1).transferPort, 3570);
    // Three entries, D from host 1 then B and C from host 2; each text is share name, QChar(5),
    // scanner name, and remoteScannerName recovers the scanner part.
    const QVector<DeviceEntry> entries = hosts.deviceEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].text, QStringLiteral("renamed") + QChar(5) + "D");
    EXPECT_EQ(entries[0].value, 100);
    EXPECT_EQ(entries[2].text, QStringLiteral("two") + QChar(5) + "C");
    EXPECT_EQ(entries[2].value, 200);
    EXPECT_EQ(remoteScannerName(entries[2].text), "C");
}

// Forged replies from thousands of addresses, with many long names, cannot grow the list
// past its bound; a locked host's kept reply is bounded too, and an open host stays open.
TEST(HostList, StaysBoundedUnderForgedReplies) {
    // Each forged reply carries 1000 names of 5000 characters and a 100000-character share name,
    // far past every limit.
    HostList hosts;
    const DiscoveryReply forged{{}, QStringList(1000, QString(5000, QLatin1Char('n'))), QString(100000, 's')};
    // 4000 addresses "10.(i/256).(i%256).1" alternate: odd i send a forged reply, even i are
    // locked with a kept reply at the largest allowed size.
    for (int i = 0; i < 4000; ++i) {
        const QString address = QStringLiteral("10.%1.%2.1").arg(i / 256).arg(i % 256);
        if (i % 2) {
            DiscoveryReply reply = forged;
            reply.host = {address, 2030, 3550};
            hosts.update(reply);
        } else {
            hosts.lock(address, 2030, QByteArray(HostList::kMaxSealedReply, 'x'));
        }
    }
    ASSERT_EQ(hosts.size(), HostList::kMaxHosts);
    qsizetype characters = 0;
    for (int n = 1; n <= hosts.size(); ++n) {
        const HostList::Host& host = hosts.host(n);
        EXPECT_LE(host.scanners.size(), HostList::kMaxScanners);
        characters += host.shareName.size() + host.sealedReply.size();
        for (const QString& scanner : host.scanners)
            characters += scanner.size();
    }
    // Each kept host holds at most kMaxScanners names plus its share name, each at most
    // kMaxNameLength, and one sealed reply.
    EXPECT_LE(characters, qsizetype(HostList::kMaxHosts) * (HostList::kMaxScanners + 1) * HostList::kMaxNameLength +
                              qsizetype(HostList::kMaxHosts) * HostList::kMaxSealedReply);
    EXPECT_FALSE(hosts.lock("10.0.0.2", 2030, QByteArray(HostList::kMaxSealedReply + 1, 'x')));
    EXPECT_FALSE(hosts.lock("10.0.1.1", 2030, "x")) << "an open host is not locked by a reply it cannot open";
    EXPECT_FALSE(hosts.host(hosts.find("10.0.1.1")).locked());
}

// The stand-in name of a download that cannot replace "download.bmp".
TEST(RandomName, SixDigitsOrCapitalsFreshEachTime) {
    // 50 draws must all match the shape, and more than 45 must be distinct.
    const QRegularExpression shape(QStringLiteral("^[0-9A-Z]{6}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = randomName();
        EXPECT_TRUE(shape.match(name).hasMatch()) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_GT(seen.size(), 45); // no fixed seed
}

} // namespace
} // namespace vellumo::test
