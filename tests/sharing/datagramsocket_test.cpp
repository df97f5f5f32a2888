#include "sharing/datagramsocket.h"

#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

constexpr qsizetype kMax = 100;
constexpr quint16 kPort = 3050;

struct Received {
    QByteArray bytes;
    bool oversized;
    quint32 source;
    quint16 sourcePort;
};

/// A socket on 127.0.0.2 whose owner reads once per `readable` and keeps what it read.
struct Owner {
    Owner() {
        EXPECT_TRUE(socket.bind(QHostAddress("127.0.0.2"), kPort, 1 << 20));
        QObject::connect(&socket, &DatagramSocket::readable, [this] {
            ++notices;
            calls.push_back(socket.read([this](const DatagramSocket::Datagram& d) {
                received.push_back({QByteArray(d.data, d.size), d.oversized, d.source, d.sourcePort});
            }));
        });
    }
    DatagramSocket socket{kMax};
    int notices = 0;
    std::vector<int> calls;
    std::vector<Received> received;
};

// A read that leaves datagrams waiting is followed by another on a later turn, however many
// arrived at once; with reading off, none comes until it is on again.
TEST(DatagramSocket, ReadsInBatchesAndIsCalledAgainWhileDatagramsWait) {
    Owner owner;
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress("127.0.0.4"), 4000));
    owner.socket.setReading(false);
    constexpr int kSent = 150;
    for (int i = 0; i < kSent; ++i)
        ASSERT_EQ(sender.writeDatagram(QByteArray::number(i), QHostAddress("127.0.0.2"), kPort), qint64(QByteArray::number(i).size()));
    QTest::qWait(50);
    EXPECT_EQ(owner.notices, 0);

    owner.socket.setReading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.received.size() == size_t(kSent); }, 5000)) << owner.received.size();
    EXPECT_EQ(owner.calls.front(), DatagramSocket::kPerCall) << "many datagrams to one call";
    for (int i = 0; i < kSent; ++i) {
        EXPECT_EQ(owner.received[size_t(i)].bytes, QByteArray::number(i));
        EXPECT_EQ(owner.received[size_t(i)].source, QHostAddress("127.0.0.4").toIPv4Address());
        EXPECT_EQ(owner.received[size_t(i)].sourcePort, 4000);
    }
    // Once the queue is empty, a new datagram is read as soon as it comes.
    sender.writeDatagram("late", QHostAddress("127.0.0.2"), kPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.received.size() == size_t(kSent + 1); }, 5000));
    EXPECT_EQ(owner.received.back().bytes, "late");
}

// A datagram over the largest read whole is taken off the queue cut, and says so.
TEST(DatagramSocket, MarksDatagramsOverTheLimit) {
    Owner owner;
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress("127.0.0.4"), 4000));
    for (const qsizetype size : {kMax, kMax + 1, 5 * kMax, qsizetype(0)})
        sender.writeDatagram(QByteArray(size, 'x'), QHostAddress("127.0.0.2"), kPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.received.size() == 4; }, 5000));
    const std::pair<qsizetype, bool> expected[] = {{kMax, false}, {kMax, true}, {kMax, true}, {0, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(owner.received[i].bytes.size(), expected[i].first) << i;
        EXPECT_EQ(owner.received[i].oversized, expected[i].second) << i;
    }
}

TEST(DatagramSocket, SendsWholeDatagramsAndRefusesASecondBindOfItsPort) {
    Owner owner;
    DatagramSocket other{kMax};
    EXPECT_FALSE(other.bind(QHostAddress("127.0.0.2"), kPort, 1 << 20));
    EXPECT_FALSE(other.send("x", QHostAddress("127.0.0.2"), kPort)) << "not bound";
    ASSERT_TRUE(other.bind(QHostAddress("127.0.0.3"), kPort, 1 << 20));
    EXPECT_TRUE(other.send("hello", QHostAddress("127.0.0.2"), kPort));
    EXPECT_TRUE(other.send(QByteArray(), QHostAddress("127.0.0.2"), kPort));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.received.size() == 2; }, 5000));
    EXPECT_EQ(owner.received[0].bytes, "hello");
    EXPECT_EQ(owner.received[0].source, QHostAddress("127.0.0.3").toIPv4Address());
    EXPECT_EQ(owner.received[1].bytes, QByteArray());
}

} // namespace
} // namespace vellumo::test
