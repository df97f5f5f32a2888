#include "sharing/twohosts.h"

#include "app/mainmenubar.h"
#include "document/pagedocument.h"
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "settings/gbk.h"
#include "sharing/messagesealer.h"
#include "sharing/sharemessage.h"
#include "sharing/shareprobe.h"

#include <sodium.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST_F(TwoHosts, SharingStartsWithTheTitleAndItsPorts) {
    EXPECT_EQ(host.window->windowTitle(), "Vellumo V4.5 共享已启动");
    EXPECT_EQ(client.window->windowTitle(), "Vellumo V4.5 共享未启动");
    EXPECT_EQ(host.window->sharing().node().commandPort(), 2030);
    EXPECT_EQ(host.window->sharing().node().transferPort(), 3550);
}

TEST_F(TwoHosts, SearchListsTheOtherHostsSharedScanners) {
    search();
    EXPECT_EQ(clientEntries(), (QStringList{"Client scanner=0", kRemoteEntry + "=100"}));
    EXPECT_TRUE(client.window->isEnabled());

    // A second search after the host renamed itself: same host number, new name, no duplicate.
    host.window->sharing().applySetup(QStringLiteral("二楼"), {"Demo A"});
    search();
    EXPECT_EQ(clientEntries(),
              (QStringList{"Client scanner=0", QStringLiteral("二楼") + QChar(5) + "Demo A=100"}));
    EXPECT_EQ(client.window->sharing().node().hosts().size(), 1);
}

class TwoHostsNothingShared : public TwoHosts {
protected:
    TwoHostsNothingShared() : TwoHosts(QStringLiteral("共享=1\n") + kHostPassword) {}
};

TEST_F(TwoHostsNothingShared, AnEmptySharedListGivesNoEntry) {
    search();
    EXPECT_EQ(client.window->sharing().node().hosts().size(), 1);
    EXPECT_EQ(clientEntries(), QStringList{"Client scanner=0"});
}

TEST_F(TwoHosts, RemoteScanLandsOnTheClientsBoard) {
    search();
    host.fake().script.push_back({{FakeScanner::bmpPage(320, 410, Qt::red)}});
    ASSERT_TRUE(client.choose(100));
    client.window->devices().resolutionField()->setText("150");
    client.window->pressMainButton(MainButton::PlainScan);

    EXPECT_TRUE(client.prompts.shown.empty()) << client.prompts.texts().join(" | ").toStdString();
    const QImage& page = client.window->document().currentImage();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(320, 410));
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(client.home.program() + "/download.bmp"));
    EXPECT_TRUE(client.window->isEnabled());
    // The host scanned with the client's values and kept nothing of the page.
    ASSERT_EQ(host.fake().acquisitions.size(), 1u);
    EXPECT_EQ(host.fake().acquisitions[0].resolution, 150);
    EXPECT_TRUE(host.window->document().currentImage().isNull());
    EXPECT_EQ(host.window->document().scan().hostState, "0");
}

// What arrives must be a picture before it lands on disk or the board.
// A page that needs no turn goes out as the host's scanner made it; one the host's menu turns
// is turned there, and lands turned.
TEST_F(TwoHosts, TheHostTurnsARemotePageAsItsMenuSays) {
    search();
    host.window->menus().items().rotate[1]->trigger();
    host.fake().script.push_back({{FakeScanner::bmpPage(320, 410, Qt::red)}});
    ASSERT_TRUE(client.choose(100));
    client.window->pressMainButton(MainButton::PlainScan);

    EXPECT_TRUE(client.prompts.shown.empty()) << client.prompts.texts().join(" | ").toStdString();
    const QImage& page = client.window->document().currentImage();
    EXPECT_EQ(page.size(), QSize(410, 320));
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(TwoHosts, ADownloadThatIsNoPictureIsRefusedAndLeavesNoFile) {
    search();
    host.fake().script.push_back({{FakeScanner::bmpPage(30, 40, Qt::red)}});
    // What the host serves for the page is replaced right after it was handed over.
    QObject::connect(&host.window->scanning().pipeline(), &ImagePipeline::pageForClient, [this] {
        host.window->sharing().host().server().share("BM but no picture", kClientAddress);
    });
    ASSERT_TRUE(client.choose(100));
    client.window->pressMainButton(MainButton::PlainScan);

    ASSERT_EQ(client.prompts.shown.size(), 1u);
    EXPECT_TRUE(client.prompts.texts().first().startsWith(QStringLiteral("接收的图片无法使用：")));
    EXPECT_EQ(client.prompts.shown[0].icon, PromptIcon::Error);
    EXPECT_FALSE(QFile::exists(client.home.program() + "/download.bmp"));
    EXPECT_TRUE(client.window->document().currentImage().isNull());
    EXPECT_TRUE(client.window->isEnabled());
}

// The host gives up after its 60 steps, is idle again, and drops an image that comes too late.
TEST_F(TwoHosts, ATimedOutRemoteScanLeavesTheHostIdle) {
    search();
    host.fake().silentWhenUnscripted = true;
    ASSERT_TRUE(client.choose(100));
    client.window->pressMainButton(MainButton::PlainScan);
    // The host's "-1" after its "10" ends the client's wait without a message.
    EXPECT_TRUE(client.prompts.shown.empty()) << client.prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(client.window->document().currentImage().isNull());
    EXPECT_EQ(host.window->document().scan().hostState, "0");
    ASSERT_EQ(host.fake().acquisitions.size(), 1u);

    // Again, asked directly, so that the scanner's page can come before its stop is through.
    host.window->sharing().host().onScanRequest({{kClientAddress, 2030, 3050}, "Demo A", "210", "297", "100", 2});
    ScanState& state = host.window->document().scan();
    EXPECT_EQ(state.hostState, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hostState == "0"; }, 10000));
    Q_EMIT host.fake().imageEvent(FakeScanner::bmpPage(50, 60, Qt::blue));
    EXPECT_TRUE(host.window->document().currentImage().isNull());
    EXPECT_TRUE(host.window->sharing().host().server().image().isEmpty());
    pump.waitWhile([] { return true; }, 100, 1);
    EXPECT_FALSE(host.scanner->isBusy());
    EXPECT_EQ(host.window->scanning().pipeline().running(), nullptr);
    EXPECT_EQ(client.window->sharing().node().replyCode(), replycode::kFailed);
}

struct ReplyCase {
    const char* name;
    std::function<void(Machine& host)> prepare;
    QString message;
};

TEST_F(TwoHosts, AnsweredScanRequestsShowTheirMessages) {
    search();
    ASSERT_TRUE(client.choose(100));
    const ReplyCase cases[] = {
        {"local scan under way", [](Machine& h) { h.window->document().scan().hostState = "3"; },
         "扫描仪繁忙,扫描出错 错误代码：3"},
        {"scanner not shared",
         [](Machine& h) {
             h.window->document().scan().hostState = "0";
             h.settings.write("共享机器", QStringLiteral("Other\x01"));
         },
         "扫描出错 错误代码：-1"},
        {"host switched sharing off", [](Machine& h) { h.window->menus().items().shareScanner->setChecked(false); },
         "网络扫描仪未响应,错误代码：0x010"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(host);
        client.prompts.shown.clear();
        client.window->pressMainButton(MainButton::PlainScan);
        EXPECT_EQ(client.prompts.texts(), QStringList{c.message});
        EXPECT_TRUE(host.fake().acquisitions.empty());
        EXPECT_TRUE(client.window->document().currentImage().isNull());
    }
}

TEST_F(TwoHosts, AnEntryBeyondTheHostListIsRefusedAtOnce) {
    search();
    client.window->devices().addDevices({{"x" + QString(QChar(5)) + "y", 250}});
    ASSERT_TRUE(client.choose(250));
    client.window->pressMainButton(MainButton::PlainScan);
    EXPECT_EQ(client.prompts.texts(), QStringList{"共享扫描仪溢出,错误代码：0x0102  1"});
}

/// Datagrams from a third machine on 127.0.0.4, sealed with a key of its choice.
class Intruder {
public:
    explicit Intruder(const ShareKey& key = deriveShareKey(kPassword)) : sealer(key) {
        socket.bind(QHostAddress("127.0.0.4"), 4000);
    }
    void send(const QByteArray& datagram, const QString& to = kHostAddress) {
        socket.writeDatagram(datagram, QHostAddress(to), 2030);
    }
    QByteArray sealed(const QByteArray& text, quint64 run) {
        return sealer.seal(text, FixedClock().now().toMSecsSinceEpoch(), run);
    }
    /// The replies that arrived within the wait, opened ("unopened" when they do not open).
    QList<QByteArray> replies(QtPump& pump) {
        // Until a reply is in, or long enough that a loaded machine would have answered.
        pump.waitWhile([this] { return !socket.hasPendingDatagrams(); }, 100, 200);
        pump.waitWhile([] { return true; }, 100, 1); // and any second one behind it
        QList<QByteArray> opened;
        while (socket.hasPendingDatagrams()) {
            const auto reply = sealer.open(socket.receiveDatagram().data(), FixedClock().now().toMSecsSinceEpoch());
            opened << (reply ? reply.value() : QByteArray("unopened"));
        }
        return opened;
    }

    QUdpSocket socket;
    MessageSealer sealer;
};

const ShareEndpoint kIntruder{"127.0.0.4", 4000, 3050};

ScanRequest scanRequest(const ShareEndpoint& from, const QString& scanner = "Demo A") {
    return {from, scanner, "210", "297", "100", 2};
}

int droppedLines(Machine& machine) {
    QFile log(machine.home.program() + "/ts.log");
    return log.open(QIODevice::ReadOnly) ? int(gbk::decode(log.readAll()).count(QStringLiteral("丢弃共享消息"))) : -1;
}

TEST_F(TwoHosts, ForgedMutatedReplayedAndReflectedDatagramsChangeNothing) {
    host.window->menus().items().debug->trigger();
    // The client listens, so that anything reflected to it would show in its lists.
    ASSERT_TRUE(client.window->sharing().node().bindCommandPort(2030));
    const quint64 run = host.window->sharing().node().run();
    Intruder intruder;
    intruder.send(composeProbe(kIntruder));
    ASSERT_EQ(intruder.replies(pump).size(), 1) << "a probe is answered";
    // A holder of the password asks for a scanner that is not shared: answered, nothing scanned.
    const QByteArray ownRequest = intruder.sealed(composeMessage(scanRequest(kIntruder, "Nope")), run);
    intruder.send(ownRequest);
    ASSERT_EQ(intruder.replies(pump), QList<QByteArray>{"@10@-1"});

    QByteArray mutated = intruder.sealed(composeMessage(scanRequest(kIntruder)), run);
    mutated[30] = char(mutated[30] ^ 1);
    QByteArray longProbe = composeProbe(kIntruder) + '\0';
    const QByteArray bad[] = {
        ownRequest, // replayed
        mutated,
        Intruder(deriveShareKey("guess")).sealed(composeMessage(scanRequest(kIntruder)), run),
        composeMessage(scanRequest(kIntruder)), // not sealed
        longProbe,
        // Over the size check, yet small enough for a datagram to carry.
        QByteArray(kMaxDatagramBytes + 1, 'x'),
        // Of another run of the host.
        intruder.sealed(composeMessage(scanRequest(kIntruder)), run + 1),
        // Reflection: the request names the client, so the answer would go to a third machine.
        composeProbe({kClientAddress, 2030, 3050}),
        intruder.sealed(composeMessage(scanRequest({kClientAddress, 2030, 3050})), run),
    };
    for (const QByteArray& datagram : bad)
        intruder.send(datagram);
    // A forged host entry naming another address than its own never reaches the client's list.
    intruder.send(intruder.sealed(composeDiscoveryReply({"127.0.0.9", 2030, 3550}, "X\x01", "fake"), 0), kClientAddress);

    EXPECT_TRUE(intruder.replies(pump).isEmpty());
    EXPECT_TRUE(host.fake().acquisitions.empty());
    EXPECT_EQ(host.window->document().scan().hostState, "0");
    EXPECT_EQ(client.window->sharing().node().hosts().size(), 0);
    EXPECT_EQ(client.window->sharing().node().replyCode(), ShareNode::kNoReply);
    EXPECT_EQ(droppedLines(host), 9);
    QFile log(host.home.program() + "/ts.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = gbk::decode(log.readAll());
    for (const char* why : {"重放", "过大", "不是本次运行的请求", "地址不符"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(why))) << why;
    EXPECT_FALSE(lines.contains(kPassword));
}

/// A client that does not know the host's password.
class TwoHostsWithoutPassword : public TwoHosts {
protected:
    TwoHostsWithoutPassword() : TwoHosts(kShared, fakeScanner("Demo A"), QString()) {}
};

TEST_F(TwoHostsWithoutPassword, TheHostIsListedLockedUntilItsPasswordIsEntered) {
    host.fake().script.push_back({{FakeScanner::bmpPage(30, 40, Qt::red)}});
    client.prompts.secretAnswers = {std::nullopt};
    search();
    ASSERT_EQ(client.prompts.shown.size(), 1u);
    EXPECT_EQ(client.prompts.shown[0].kind, "secret"); // typed out of sight
    EXPECT_EQ(client.prompts.shown[0].text, "请输入共享密码");
    EXPECT_EQ(client.prompts.shown[0].title, "127.0.0.2");
    EXPECT_EQ(clientEntries(), (QStringList{"Client scanner=0", "127.0.0.2（需要共享密码）=100"}));
    // What a locked host's reply tells: that it is there, nothing of its scanners or name.
    EXPECT_TRUE(client.window->sharing().node().hosts().host(1).scanners.isEmpty());
    EXPECT_TRUE(client.window->sharing().node().hosts().host(1).shareName.isEmpty());

    ASSERT_TRUE(client.choose(100));
    client.prompts.shown.clear();
    client.window->pressMainButton(MainButton::PlainScan);
    EXPECT_EQ(client.prompts.texts(), QStringList{"该共享主机需要共享密码：请刷新后输入"});
    EXPECT_TRUE(host.fake().acquisitions.empty());
    EXPECT_TRUE(client.window->document().currentImage().isNull());

    // A wrong password is said to be wrong, and not remembered.
    client.prompts.shown.clear();
    client.prompts.secretAnswers = {QStringLiteral("wrong-pass")};
    search();
    EXPECT_EQ(client.prompts.texts(), (QStringList{"请输入共享密码", "共享密码不正确：127.0.0.2"}));
    EXPECT_EQ(client.settings.find("共享密码127.0.0.2"), std::nullopt);

    client.prompts.shown.clear();
    client.prompts.secretAnswers = {kPassword};
    search();
    EXPECT_EQ(client.prompts.texts(), QStringList{"请输入共享密码"});
    EXPECT_EQ(client.settings.text("共享密码127.0.0.2"), kPassword);
    EXPECT_TRUE(clientEntries().contains(kRemoteEntry + "=100")) << clientEntries().join(" ").toStdString();

    // Remembered: the next search asks nothing, and the scan works.
    client.prompts.shown.clear();
    search();
    ASSERT_TRUE(client.choose(100));
    client.window->pressMainButton(MainButton::PlainScan);
    EXPECT_TRUE(client.prompts.shown.empty()) << client.prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(client.window->document().currentImage().size(), QSize(30, 40));
}

/// A host whose settings still name the key every copy once had.
class RetiredKeyHost : public TwoHosts {
protected:
    RetiredKeyHost() : TwoHosts(QStringLiteral("共享=1\n共享机器=Demo A\x01\n共享密钥=Vm4qT7\n")) {}
};

ShareKey formerKey() {
    ShareKey key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>("Vm4qT7"), 6, nullptr, 0);
    return key;
}

TEST_F(RetiredKeyHost, TheFormerDefaultKeyIsNoPasswordAndOpensNothing) {
    const QString made = host.settings.text("共享密钥");
    EXPECT_NE(made, "Vm4qT7");
    EXPECT_EQ(made.size(), 19);
    const quint64 run = host.window->sharing().node().run();
    for (const ShareKey& key : {formerKey(), deriveShareKey("Vm4qT7")}) {
        Intruder intruder(key);
        intruder.send(composeProbe(kIntruder));
        EXPECT_EQ(intruder.replies(pump), QList<QByteArray>{"unopened"});
        intruder.send(intruder.sealed(composeMessage(scanRequest(kIntruder)), run));
        EXPECT_TRUE(intruder.replies(pump).isEmpty());
    }
    EXPECT_TRUE(host.fake().acquisitions.empty());
    EXPECT_EQ(host.window->document().scan().hostState, "0");
}

// A request captured before the host restarted is of another run and refused after it.
TEST_F(TwoHosts, ARequestReplayedAfterARestartIsRefused) {
    Intruder intruder;
    const QByteArray captured =
        intruder.sealed(composeMessage(scanRequest(kIntruder, "Nope")), host.window->sharing().node().run());
    intruder.send(captured);
    ASSERT_EQ(intruder.replies(pump), QList<QByteArray>{"@10@-1"});

    host.window.reset();
    host.window = std::make_unique<MainWindow>(host.services(pump, *host.scanner, QStringList{kHostAddress}));
    host.window->scanning().refresh();
    intruder.send(captured);
    EXPECT_TRUE(intruder.replies(pump).isEmpty());
    // The same request of the new run is answered, so it was the run that refused it.
    intruder.send(intruder.sealed(composeMessage(scanRequest(kIntruder, "Nope")), host.window->sharing().node().run()));
    EXPECT_EQ(intruder.replies(pump), QList<QByteArray>{"@10@-1"});
}

// The host names the client it scans for, and turning sharing off ends that scan.
TEST_F(TwoHosts, TheHostShowsWhoScansAndSharingOffEndsIt) {
    host.fake().silentWhenUnscripted = true;
    Intruder client3;
    host.window->sharing().host().onScanRequest(scanRequest(kIntruder));
    EXPECT_EQ(host.window->windowTitle(), "Vellumo V4.5 共享已启动 正在为 127.0.0.4 扫描");
    EXPECT_EQ(client3.replies(pump), QList<QByteArray>{"@10@10"});

    host.window->menus().items().shareScanner->setChecked(false);
    EXPECT_EQ(host.window->windowTitle(), "Vellumo V4.5 共享已启动");
    EXPECT_EQ(host.window->document().scan().hostState, "0");
    EXPECT_EQ(client3.replies(pump), QList<QByteArray>{"@10@-1"});
    pump.waitWhile([] { return true; }, 100, 1);
    EXPECT_FALSE(host.scanner->isBusy());
    // A page the scanner still delivers goes nowhere.
    Q_EMIT host.fake().imageEvent(FakeScanner::bmpPage(50, 60, Qt::blue));
    EXPECT_TRUE(host.window->sharing().host().server().image().isEmpty());
}

class DemoHost : public TwoHosts {
protected:
    static std::unique_ptr<Scanner> demo() {
        const auto used = useDemoScanner();
        EXPECT_TRUE(used.ok()) << used.error().toStdString();
        return std::make_unique<SaneScanner>();
    }
    DemoHost() : TwoHosts(QStringLiteral("共享=1\n") + kHostPassword, demo()) {}
};

TEST_F(DemoHost, ARemoteScanOfTheDemoScannerLandsOnTheClientsBoard) {
    ASSERT_GT(host.deviceList()->count(), 0);
    const QString demoName = host.deviceList()->itemText(0);
    host.window->sharing().applySetup(QString(), {demoName});
    search();
    ASSERT_TRUE(client.choose(100));
    // The share name was left empty before any search of the host's own: none in effect.
    EXPECT_EQ(client.window->devices().deviceText(), QChar(5) + demoName);
    EXPECT_EQ(client.deviceList()->currentText(), " - " + demoName); // the joint has no glyph
    client.window->devices().paperSizeList()->setCurrentIndex(2);
    client.window->devices().paperWidthField()->setText("50");
    client.window->devices().paperHeightField()->setText("40");
    client.window->devices().resolutionField()->setText("100");
    client.window->pressMainButton(MainButton::PlainScan);

    EXPECT_TRUE(client.prompts.shown.empty()) << client.prompts.texts().join(" | ").toStdString();
    const QImage& page = client.window->document().currentImage();
    EXPECT_NEAR(page.width(), 197, 1); // 50 mm at 100 dpi
    EXPECT_NEAR(page.height(), 157, 1);
    EXPECT_EQ(client.window->document().board().width(), page.width());
}

} // namespace
} // namespace vellumo::test
