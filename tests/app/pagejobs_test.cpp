/*
 * Exercises scan jobs in a shown main window against a scripted fake scanner: the brightness
 * panel's Done, the two-sided ID card copy, edits to scan controls during a scan, and the
 * automatic save job. JobWindow seeds settings, offers one fake source, opens and shows the window
 * and refreshes the devices, so each test starts with a device chosen. Each script entry queued on
 * the scanner answers one acquisition, optionally after a delay. settle and QTest::qWaitFor let
 * queued work run before the document, board, printer and prompt records are checked.
 */
#include "support/mainwindowfixture.h"

#include "app/brightnesspanel.h"
#include "app/devicepanel.h"
#include "app/imagetoolbar.h"
#include "app/maintoolbar.h"
#include "imaging/bmpcodec.h"
#include "support/scopedenv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// The refusal text expected once for each press made while the ID card job waits for side two.
const QString kBusyCard = QStringLiteral("请等待“证件复印”完成后再操作");

/// A window with one fake device chosen, whose jobs count ten-millisecond steps.
struct JobWindow : MainWindowFixture {
    // As a member, it is set after the base fixture is built but before the constructor body calls
    // open(), so the window and its jobs start on the shorter time scale.
    ScopedEnv timeScale{"VELLUMO_TIME_SCALE", "0.01"};

    explicit JobWindow(const QString& extraSettings = {}) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n") + extraSettings);
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        window->show();
        devices().refresh()->click();
    }
    // Twenty rounds of event processing let queued signals and zero-delay work run; it does not
    // wait for anything timed, which is what qWaitFor is for.
    void settle() {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    QString shown() const { return prompts.texts().join(QStringLiteral(" | ")); }
};

QByteArray filledPage(int width, int height, QColor colour) {
    return FakeScanner::bmpPage(width, height, colour);
}

/// A white card with one coloured half: the left for side one, the right for side two.
QByteArray cardSide(QColor colour, bool left) {
    // 300 by 200 pixels: side one colours x 0 to 149 and side two x 150 to 299, so the printed
    // card is sampled at x 40 and x 260.
    QImage side(300, 200, QImage::Format_RGB32);
    side.fill(Qt::white);
    QPainter(&side).fillRect(left ? 0 : 150, 0, 150, 200, colour);
    return encodeBmp(side);
}

TEST(BrightnessPanelOpen, DoneAdjustsThePageAsItIsWhenPressed) {
    struct Case {
        const char* name;
        std::function<void(JobWindow&)> changePage;
        QSize expected;
        QColor colour;
    };
    // A red 60 by 100 page is scanned first. Turning right makes it 100 by 60 red, while a new
    // scan replaces it with 80 by 50 blue. Done must act on whichever page is current at the
    // press, on both the document and the board.
    const Case cases[] = {
        {"after a turn", [](JobWindow& w) { w.window->pressImageButton(ImageButton::TurnRight); }, {100, 60},
         Qt::red},
        {"after a new scan",
         [](JobWindow& w) {
             w.scanner.script.push_back({{filledPage(80, 50, Qt::blue)}});
             w.window->pressMainButton(MainButton::PlainScan);
             w.settle();
         },
         {80, 50}, Qt::blue},
    };
    for (const Case& c : cases) {
        JobWindow w;
        w.scanner.script.push_back({{filledPage(60, 100, Qt::red)}});
        w.window->pressMainButton(MainButton::PlainScan);
        w.settle();
        w.window->pressImageButton(ImageButton::Brightness);
        ASSERT_FALSE(w.brightness().panel()->isHidden()) << c.name;

        c.changePage(w);
        w.brightness().doneButton()->click();
        const QImage page = w.document().currentImage();
        EXPECT_EQ(page.size(), c.expected) << c.name << ": " << w.shown().toStdString();
        EXPECT_EQ(QColor(page.pixel(page.width() / 2, page.height() / 2)), c.colour) << c.name;
        EXPECT_EQ(w.document().board().image().size(), c.expected) << c.name;
    }
}

TEST(TwoSidedIdCardWindow, PressesDuringTheSecondSideWaitAreRefusedAndLeaveTheCardWhole) {
    JobWindow w;
    w.scanner.script.push_back({{cardSide(Qt::red, true)}});
    w.scanner.script.push_back({{cardSide(Qt::blue, false)}, {}, true, 400}); // side two after ~40 steps
    w.window->pressMainButton(MainButton::IdCard);
    IdCard& card = w.window->feeder().idCard();
    // The delayed second script entry holds the job in SideTwo while the presses below are made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.state() == IdCard::State::SideTwo; }, 5000)) << w.shown().toStdString();

    const QImage sideOne = w.document().board().image();
    w.prompts.shown.clear();
    w.window->pressMainButton(MainButton::IdCard);
    w.window->pressImageButton(ImageButton::TurnRight);
    w.window->pressImageButton(ImageButton::FitToView);
    w.window->pressMainButton(MainButton::PlainScan);
    // Each of the four presses, whatever the button, gets the same refusal, the board keeps side
    // one, and no third acquisition starts.
    EXPECT_EQ(w.prompts.count(kBusyCard), 4) << w.shown().toStdString();
    EXPECT_EQ(w.document().board().image(), sideOne);
    EXPECT_EQ(w.scanner.acquisitions.size(), 2u);

    ASSERT_TRUE(QTest::qWaitFor([&] { return card.state() == IdCard::State::Idle; }, 5000));
    ASSERT_EQ(w.printer.pages.size(), 1u) << w.shown().toStdString();
    const QImage printed = w.printer.pages[0];
    // Side one's red half and side two's blue half end up on one 300 by 200 printed page, and the
    // document is free again once the job is idle.
    EXPECT_EQ(printed.size(), QSize(300, 200));
    EXPECT_EQ(QColor(printed.pixel(40, 100)), QColor(Qt::red));
    EXPECT_EQ(QColor(printed.pixel(260, 100)), QColor(Qt::blue));
    EXPECT_TRUE(w.document().checkFree());
}

TEST(ScanControls, FieldsEditedWhileTheScanRunsDoNotChangeIt) {
    struct Case {
        const char* name;
        std::function<void(JobWindow&, const QString& background)> edit;
    };
    const Case cases[] = {
        {"another resolution and a background picture",
         [](JobWindow& w, const QString& background) {
             w.devices().resolutionField()->setText(QStringLiteral("600"));
             w.devices().backgroundField()->setText(background);
         }},
        // Black is the transparent colour: an overlay would leave the page's black square out.
        {"the overlay ticked", [](JobWindow& w, const QString&) { w.devices().overlayBox()->click(); }},
    };
    for (const Case& c : cases) {
        JobWindow w;
        const QString background = w.home.root() + QStringLiteral("/background.bmp");
        QImage green(60, 40, QImage::Format_RGB32);
        green.fill(Qt::green);
        ASSERT_TRUE(green.save(background));
        QImage scanned(60, 40, QImage::Format_RGB32);
        scanned.fill(Qt::white);
        QPainter(&scanned).fillRect(20, 10, 20, 20, Qt::black);
        w.devices().resolutionField()->setText(QStringLiteral("150"));
        // A 60 by 40 white page with a black 20 by 20 square at (20,10): (30,20) is the square's
        // centre and (5,5) lies outside it. The delay of 200 leaves time for the edits after the
        // press.
        w.scanner.script.push_back({{encodeBmp(scanned)}, {}, true, 200});
        w.window->pressMainButton(MainButton::PlainScan);

        // Between the press and the page.
        c.edit(w, background);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.document().currentImage().isNull(); }, 5000)) << c.name;
        w.settle();

        // The scanner was driven at the 150 set before the press, not the 600 typed afterwards.
        EXPECT_EQ(w.scanner.resolution, 150) << c.name;
        const QImage page = w.document().currentImage();
        ASSERT_EQ(page.size(), QSize(60, 40)) << c.name;
        EXPECT_EQ(QColor(page.pixel(5, 5)), QColor(Qt::white)) << c.name;
        EXPECT_EQ(QColor(page.pixel(30, 20)), QColor(Qt::black)) << c.name;
    }
}

TEST(AutomaticSaveJob, SavesThePageWhenItComesOrGivesUpAfterAHundredSteps) {
    JobWindow w(QStringLiteral("自动保存=1\n"));
    // A delay of 150, about 15 steps, brings the page well inside the hundred steps the job waits.
    w.scanner.script.push_back({{filledPage(64, 32, Qt::green)}, {}, true, 150});
    w.window->pressMainButton(MainButton::PlainScan);
    EXPECT_FALSE(w.document().checkFree()); // the job holds the page until it is saved
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->saving().list().count() == 1; }, 5000)) << w.shown().toStdString();
    EXPECT_TRUE(w.document().checkFree());

    // No page at all: the message after the wait, nothing saved, the page free again.
    w.prompts.shown.clear();
    // No script remains and the scanner stays silent, so no page comes and the job's wait ends in
    // the message below.
    w.scanner.silentWhenUnscripted = true;
    w.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompts.shown.empty(); }, 5000));
    EXPECT_EQ(w.shown(), QStringLiteral("未收到扫描仪响应，保存文件失败"));
    EXPECT_EQ(w.window->saving().list().count(), 1);
    EXPECT_TRUE(w.document().checkFree());

    // A scan that ends without its page: the board's old page is not saved as the new one.
    w.scanner.cancel();
    // The silent acquisition left from the last press is cancelled and allowed to wind down before
    // the next scan is scripted.
    w.settle();
    w.prompts.shown.clear();
    w.scanner.silentWhenUnscripted = false;
    // An entry with no page and an error text: the scan fails, and the list still counts only the
    // first saved page.
    w.scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")});
    w.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.document().checkFree().ok(); }, 5000));
    w.settle();
    EXPECT_EQ(w.shown(), QStringLiteral("扫描失败：扫描仪卡纸"));
    EXPECT_EQ(w.window->saving().list().count(), 1);
}

} // namespace
} // namespace vellumo::test
