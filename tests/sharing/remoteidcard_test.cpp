#include "sharing/twohosts.h"

#include "app/mainmenubar.h"
#include "app/maintoolbar.h"
#include "app/saveworkflow.h"
#include "document/pagedocument.h"
#include "imaging/bmpcodec.h"

#include <QAction>
#include <QPainter>

namespace vellumo::test {
namespace {

const QString kTurnCard = QStringLiteral("准备好复印第二面后请点击【确定】");

/// Side one is red on the left; side two blue on the right, its left half only near white, so
/// that side one shows there once the clean-up pass has snapped it to white.
QByteArray cardSide(bool first) {
    QImage side(200, 120, QImage::Format_RGB32);
    side.fill(first ? QColor(Qt::white) : QColor(250, 250, 250));
    QPainter(&side).fillRect(first ? 0 : 100, 0, 100, 120, first ? Qt::red : Qt::blue);
    return encodeBmp(side);
}

class RemoteIdCard : public TwoHosts {
protected:
    RemoteIdCard() {
        search();
        EXPECT_TRUE(client.choose(100));
        client.window->document().scan().colourTolerance = 30;
        host.fake().script.push_back({{cardSide(true)}});
    }
    QString clientPrompts() const { return client.prompts.texts().join(" | "); }
};

TEST_F(RemoteIdCard, BothSidesArePrintedOnOnePageInEitherSubModeAndNotSaved) {
    // Ticked, so that a save would show in the scan list.
    client.window->menus().items().idCopyAutoSave->setChecked(true);
    client.window->menus().items().idScanAutoSave->setChecked(true);
    const IdSubMode modes[] = {IdSubMode::Copy, IdSubMode::Scan};
    for (const IdSubMode mode : modes) {
        SCOPED_TRACE(mode == IdSubMode::Copy ? "copy" : "scan");
        client.printer.pages.clear();
        client.prompts.shown.clear();
        host.fake().acquisitions.clear();
        if (mode == IdSubMode::Scan)
            host.fake().script.push_back({{cardSide(true)}});
        host.fake().script.push_back({{cardSide(false)}});
        client.window->toolbar().setIdSubMode(mode);
        client.window->pressMainButton(MainButton::IdCard);
        ASSERT_TRUE(settleClient()) << clientPrompts().toStdString();

        EXPECT_EQ(client.prompts.texts(), QStringList{kTurnCard});
        ASSERT_FALSE(client.prompts.shown.empty());
        EXPECT_EQ(client.prompts.shown[0].icon, PromptIcon::None);
        // Both sides were scanned on the host, none on the client's own scanner.
        EXPECT_EQ(host.fake().acquisitions.size(), 2u);
        EXPECT_TRUE(client.fake().acquisitions.empty());
        ASSERT_EQ(client.printer.pages.size(), 1u);
        const QImage& printed = client.printer.pages[0];
        EXPECT_EQ(QColor(printed.pixel(20, 60)), QColor(Qt::red));
        EXPECT_EQ(QColor(printed.pixel(180, 60)), QColor(Qt::blue));
        EXPECT_EQ(client.window->document().currentImage().pixel(20, 60), printed.pixel(20, 60));
        EXPECT_TRUE(client.window->isEnabled());
    }
    EXPECT_EQ(client.prompts.beeps, 4); // the button's and the turn prompt's, twice
    EXPECT_EQ(client.window->saving().list().count(), 0);
}

// The host accepts side two but its scanner never delivers: after its own time-out, the
// client's wait for side two runs out too.
TEST_F(RemoteIdCard, ASecondSideThatNeverComesIsReportedAndNothingIsPrinted) {
    host.fake().silentWhenUnscripted = true;
    client.window->pressMainButton(MainButton::IdCard);
    ASSERT_TRUE(settleClient()) << clientPrompts().toStdString();

    EXPECT_EQ(client.prompts.texts(), (QStringList{kTurnCard, QStringLiteral("扫描第二面失败")})) << clientPrompts().toStdString();
    ASSERT_EQ(client.prompts.shown.size(), 2u);
    EXPECT_EQ(client.prompts.shown[1].icon, PromptIcon::Error);
    EXPECT_TRUE(client.printer.pages.empty());
    EXPECT_TRUE(client.window->isEnabled());
}

// A first side that never arrives leaves no ID-card purpose behind for the next scan.
TEST_F(RemoteIdCard, AFailedFirstSideLeavesTheNextScanPlain) {
    host.fake().script.clear();
    host.window->document().scan().hostState = "3";
    client.window->pressMainButton(MainButton::IdCard);
    ASSERT_TRUE(settleClient());
    EXPECT_EQ(client.prompts.texts(), QStringList{QStringLiteral("扫描仪繁忙,扫描出错 错误代码：3")});

    host.window->document().scan().hostState = "0";
    host.fake().script.push_back({{cardSide(false)}});
    client.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(settleClient());
    EXPECT_EQ(client.prompts.count(kTurnCard), 0);
    EXPECT_EQ(host.fake().acquisitions.size(), 1u);
}

// The page of a shared scanner has been handled by the time the scan returns: the automatic
// save finds it there instead of waiting for a page that came already.
TEST_F(RemoteIdCard, APlainScanOnTheSharedScannerIsSavedAutomatically) {
    client.window->menus().items().autoSave->setChecked(true);
    client.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(settleClient());
    EXPECT_EQ(client.window->saving().list().count(), 1) << clientPrompts().toStdString();
    ASSERT_EQ(client.prompts.shown.size(), 1u) << clientPrompts().toStdString();
    EXPECT_TRUE(client.prompts.shown[0].text.startsWith(QStringLiteral("文件保存成功,文件名为 ")));

    // A scan the host refuses saves nothing and leaves no wait behind.
    host.window->document().scan().hostState = "3";
    client.prompts.shown.clear();
    client.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(settleClient());
    EXPECT_EQ(client.prompts.texts(), QStringList{QStringLiteral("扫描仪繁忙,扫描出错 错误代码：3")});
    EXPECT_EQ(client.window->saving().list().count(), 1);
}

// The same purpose reaches a plain copy on the shared scanner: it is printed.
TEST_F(RemoteIdCard, ACopyOnTheSharedScannerIsPrinted) {
    client.window->pressMainButton(MainButton::Copy);
    ASSERT_TRUE(settleClient());
    EXPECT_TRUE(client.prompts.shown.empty()) << clientPrompts().toStdString();
    ASSERT_EQ(client.printer.pages.size(), 1u);
    EXPECT_EQ(QColor(client.printer.pages[0].pixel(20, 60)), QColor(Qt::red));
}

// Continuous cards capture both sides on the shared scanner and merge them as local ones.
TEST_F(RemoteIdCard, ContinuousCardsTakeBothSidesFromTheSharedScanner) {
    host.fake().script.push_back({{cardSide(false)}});
    client.prompts.confirmAnswers = {true, false};
    client.window->pressMainButton(MainButton::ContinuousIdCards);
    ASSERT_TRUE(QTest::qWaitFor([this] { return client.prompts.count(QStringLiteral("是否继续扫描")) == 2; }, 20000))
        << clientPrompts().toStdString();
    ASSERT_TRUE(settleClient());

    EXPECT_EQ(client.prompts.count(kTurnCard), 1) << clientPrompts().toStdString();
    EXPECT_EQ(client.prompts.count(QStringLiteral("是否继续扫描")), 2);
    EXPECT_EQ(host.fake().acquisitions.size(), 2u);
    EXPECT_TRUE(client.fake().acquisitions.empty());
    const QImage page = client.window->document().board().image();
    EXPECT_EQ(QColor(page.pixel(20, 60)), QColor(Qt::red));
    EXPECT_EQ(QColor(page.pixel(180, 60)), QColor(Qt::blue));
    EXPECT_EQ(client.window->saving().list().count(), 1);
    EXPECT_TRUE(client.printer.pages.empty());
}

} // namespace
} // namespace vellumo::test
