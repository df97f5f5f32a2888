#include "sharing/messagesealer.h"
#include "sharing/shareaddresses.h"
#include "sharing/sourcerate.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kMinute = 60'000;
const ShareKey kKey = deriveShareKey(QStringLiteral("abcd-efgh-jkmn-pqrs"));

TEST(MessageSealer, OpensWhatTheSameKeySealed) {
    MessageSealer sender(kKey);
    MessageSealer receiver(kKey);
    const QByteArray text("#01#127.0.0.3\x01" "2030\x01" "3050\x01\x02");
    const QByteArray sealed = sender.seal(text, kNow);
    EXPECT_FALSE(sealed.contains("127.0.0.3"));
    const Result<QByteArray> opened = receiver.open(sealed, kNow + 2 * kMinute);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(opened.value(), text);
}

// Whatever did not come sealed, unchanged and fresh from a holder of the key is refused.
TEST(MessageSealer, RefusesForgedMutatedStaleReplayedAndOversized) {
    MessageSealer sender(kKey);
    const QByteArray sealed = sender.seal("@10@11", kNow);

    struct Case { const char* name; QByteArray datagram; qint64 at; };
    std::vector<Case> cases = {
        {"other key", MessageSealer(deriveShareKey(QStringLiteral("另一个密钥"))).seal("@10@11", kNow), kNow},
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
    MessageSealer receiver(kKey);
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
    MessageSealer sender(kKey);
    MessageSealer receiver(kKey);
    const QByteArray ahead = sender.seal("@10@10", kNow + 4 * kMinute);
    ASSERT_TRUE(receiver.open(ahead, kNow).ok());
    EXPECT_FALSE(receiver.open(ahead, kNow + 8 * kMinute).ok());
    EXPECT_FALSE(receiver.open(ahead, kNow + 9 * kMinute + 1).ok()); // stale by then
}

// The size of a sealed message tells only its size class, and the host run comes back out.
TEST(MessageSealer, PadsToItsSizeClassAndCarriesTheRun) {
    MessageSealer sealer(kKey);
    const QByteArray shortOne = sealer.seal("@10@3", kNow, 7);
    EXPECT_EQ(shortOne.size(), sealer.seal(QByteArray(200, 'x'), kNow).size());
    EXPECT_LT(shortOne.size(), sealer.seal(QByteArray(300, 'x'), kNow).size());
    const Result<OpenedMessage> opened = MessageSealer(kKey).openMessage(shortOne, kNow);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened->text, "@10@3");
    EXPECT_EQ(opened->run, 7u);
}

TEST(ShareKey, PasswordsAreRandomAndKeysFollowThePasswordOnly) {
    const QString a = makeSharePassword();
    EXPECT_NE(a, makeSharePassword());
    EXPECT_TRUE(QRegularExpression("^[a-z2-9]{4}(-[a-z2-9]{4}){3}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_EQ(deriveShareKey(a), deriveShareKey(a));
    EXPECT_NE(deriveShareKey(a), deriveShareKey(a + "x"));
    EXPECT_TRUE(isRetiredSharePassword("Vm4qT7"));
    EXPECT_FALSE(isRetiredSharePassword("Vm4qT8"));
    EXPECT_FALSE(isRetiredSharePassword(a));
}

// Nonces expire in the order of their times; a full cache forgets the earliest but then
// refuses everything sent up to them, so nothing forgotten can come back.
TEST(NonceCache, ExpiresInTimeOrderAndStaysBoundedWithoutLettingAReplayThrough) {
    auto nonce = [](int i) {
        NonceCache::Nonce n{};
        n[0] = static_cast<unsigned char>(i);
        n[1] = static_cast<unsigned char>(i >> 8);
        return n;
    };
    NonceCache cache(5 * kMinute, 100);
    // Sent out of order: the one sent last expires first.
    ASSERT_TRUE(cache.accept(nonce(1), kNow + 2 * kMinute, kNow));
    ASSERT_TRUE(cache.accept(nonce(2), kNow, kNow));
    EXPECT_FALSE(cache.accept(nonce(2), kNow, kNow + kMinute));
    EXPECT_TRUE(cache.accept(nonce(3), kNow + 6 * kMinute, kNow + 6 * kMinute)); // nonce 2 expired
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.accept(nonce(2), kNow + 6 * kMinute, kNow + 6 * kMinute)); // fresh again

    for (int i = 10; i < 1010; ++i)
        ASSERT_TRUE(cache.accept(nonce(i), kNow + 6 * kMinute + i, kNow + 6 * kMinute));
    EXPECT_EQ(cache.size(), 100u);
    EXPECT_EQ(cache.floorMs(), kNow + 6 * kMinute + 909);
    // Forgotten nonces stay refused, the newest are still known, and new ones are taken.
    EXPECT_FALSE(cache.accept(nonce(10), kNow + 6 * kMinute + 10, kNow + 6 * kMinute));
    EXPECT_FALSE(cache.accept(nonce(1009), kNow + 6 * kMinute + 1009, kNow + 6 * kMinute));
    EXPECT_TRUE(cache.accept(nonce(2000), kNow + 6 * kMinute + 2000, kNow + 6 * kMinute));
}

// A flooding address gets its share of a second and no more; others still get through.
TEST(SourceRate, AFloodingAddressIsHeldToItsShareAndOthersPass) {
    SourceRate rate;
    int admitted = 0;
    for (int i = 0; i < 20000; ++i)
        admitted += rate.admit(0x7F000005, 500);
    EXPECT_EQ(admitted, SourceRate::kPerSecond);
    EXPECT_TRUE(rate.admit(0x7F000006, 600));
    EXPECT_TRUE(rate.admit(0x7F000005, 1500)) << "a new second";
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
