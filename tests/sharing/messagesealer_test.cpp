#include "sharing/messagesealer.h"
#include "sharing/shareaddresses.h"

#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kMinute = 60'000;

TEST(MessageSealer, OpensWhatTheSameKeySealed) {
    MessageSealer sender(kDefaultShareKey);
    MessageSealer receiver(kDefaultShareKey);
    const QByteArray text("#01#127.0.0.3\x01" "2030\x01" "3050\x01\x02");
    const QByteArray sealed = sender.seal(text, kNow);
    EXPECT_FALSE(sealed.contains("127.0.0.3"));
    const Result<QByteArray> opened = receiver.open(sealed, kNow + 2 * kMinute);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(opened.value(), text);
}

// Whatever did not come sealed, unchanged and fresh from a holder of the key is refused.
TEST(MessageSealer, RefusesForgedMutatedStaleReplayedAndOversized) {
    MessageSealer sender(kDefaultShareKey);
    const QByteArray sealed = sender.seal("@10@11", kNow);

    struct Case { const char* name; QByteArray datagram; qint64 at; };
    std::vector<Case> cases = {
        {"other key", MessageSealer(QStringLiteral("另一个密钥")).seal("@10@11", kNow), kNow},
        {"plain text", QByteArray("@10@11"), kNow},
        {"truncated", sealed.left(sealed.size() - 1), kNow},
        {"empty", QByteArray(), kNow},
        {"older than five minutes", sender.seal("@10@11", kNow - 5 * kMinute - 1), kNow},
        {"newer than five minutes", sender.seal("@10@11", kNow + 5 * kMinute + 1), kNow},
        {"oversized", sender.seal(QByteArray(kMaxDatagramBytes, 'x'), kNow), kNow},
    };
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray mutated = sealed;
        mutated[i] = char(mutated[i] ^ 0x20);
        cases.push_back({"mutated", mutated, kNow});
    }
    MessageSealer receiver(kDefaultShareKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(receiver.open(c.datagram, c.at).ok());
    }
    // The unmutated original still opens once, and only once.
    EXPECT_TRUE(receiver.open(sealed, kNow).ok());
    EXPECT_FALSE(receiver.open(sealed, kNow + 1000).ok());
    EXPECT_FALSE(receiver.open(sealed, kNow + 5 * kMinute).ok());
}

// A sender whose clock runs ahead must not get a replay through once the nonce would be forgotten.
TEST(MessageSealer, ReplayIsRefusedForAsLongAsTheTimeIsAccepted) {
    MessageSealer sender(kDefaultShareKey);
    MessageSealer receiver(kDefaultShareKey);
    const QByteArray ahead = sender.seal("@10@10", kNow + 4 * kMinute);
    ASSERT_TRUE(receiver.open(ahead, kNow).ok());
    EXPECT_FALSE(receiver.open(ahead, kNow + 8 * kMinute).ok());
    EXPECT_FALSE(receiver.open(ahead, kNow + 9 * kMinute + 1).ok()); // stale by then
}

TEST(ShareAddresses, LocalAddressIsChosenByTheFirstThreeParts) {
    const QStringList addresses{"10.0.0.7", "192.168.10.7", "192.168.1.9"};
    EXPECT_EQ(chooseLocalAddress("192.168.1.5", addresses), "192.168.10.7"); // a plain text match
    EXPECT_EQ(chooseLocalAddress("10.0.0.200", addresses), "10.0.0.7");
    EXPECT_EQ(chooseLocalAddress("172.16.0.1", addresses), "");
    EXPECT_EQ(chooseLocalAddress("nodots", addresses), "");
}

TEST(ShareAddresses, TestAddressesReachOnlyLoopback) {
    const ShareAddresses test = ShareAddresses::fixed({"127.0.0.2"});
    EXPECT_EQ(test.bindAddress(), QHostAddress("127.0.0.2"));
    EXPECT_TRUE(test.mayReach(QHostAddress("127.0.0.9")));
    EXPECT_FALSE(test.mayReach(QHostAddress("192.168.1.1")));
    EXPECT_FALSE(test.mayReach(QHostAddress("255.255.255.255")));
    EXPECT_FALSE(test.mayReach(QHostAddress("not an address")));
}

} // namespace
} // namespace vellumo::test
