#include "scanning/idcard.h"

#include "imaging/bmpcodec.h"
#include "scanningrig.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

const QString kTurnCard = QStringLiteral("准备好复印第二面后请点击【确定】");

/// A white card with one coloured half: the left for side one, the right for side two.
QByteArray cardSide(QColor colour, bool left) {
    QImage side(200, 120, QImage::Format_RGB32);
    side.fill(Qt::white);
    QPainter(&side).fillRect(left ? 0 : 100, 0, 100, 120, colour);
    return encodeBmp(side);
}

struct IdCardRig : ScanningRig {
    IdCardControls idControls;
    int saves = 0;
    std::vector<bool> enabled;
    std::vector<bool> quietSaves;
    IdCard card{{pipeline, scanner, prompts, pump, printer, document, [this] { return idControls; },
                 [this](bool quiet) {
                     ++saves;
                     quietSaves.push_back(quiet);
                 },
                 {}, {}, [this](bool on) { enabled.push_back(on); }}};
    IdCardRig() { idControls.parameters = parameters; }
    /// Runs the event loop until the job has ended.
    bool settleJob() {
        return QTest::qWaitFor([this] { return card.state() == IdCard::State::Idle && document.checkFree(); }, 5000);
    }
};

TEST(TwoSidedIdCard, BothSidesOnOnePageThenPrintedOrSavedAsTheSubModeSays) {
    struct Case {
        const char* name;
        IdCardUse use;
        bool copyAutoSave, scanAutoSave;
        size_t printed;
        int saved;
    };
    const Case cases[] = {
        {"copy", IdCardUse::Copy, false, true, 1, 0},
        {"copy with its auto-save", IdCardUse::Copy, true, false, 1, 1},
        {"scan without auto-save", IdCardUse::Scan, true, false, 0, 0},
        {"scan with its auto-save", IdCardUse::Scan, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        IdCardRig rig;
        rig.idControls.use = c.use;
        rig.idControls.copyAutoSave = c.copyAutoSave;
        rig.idControls.scanAutoSave = c.scanAutoSave;
        rig.scanner.script.push_back({{cardSide(Qt::red, true)}});
        rig.scanner.script.push_back({{cardSide(Qt::blue, false)}});
        ASSERT_TRUE(rig.card.twoSided()) << c.name;
        ASSERT_TRUE(rig.settleJob()) << c.name;

        const QImage page = rig.document.currentImage();
        EXPECT_EQ(QColor(page.pixel(20, 60)), QColor(Qt::red)) << c.name;   // side one where side two is white
        EXPECT_EQ(QColor(page.pixel(180, 60)), QColor(Qt::blue)) << c.name; // side two over it
        EXPECT_EQ(rig.prompts.count(kTurnCard), 1) << c.name;
        EXPECT_EQ(rig.prompts.shown.size(), 1u) << c.name << ": " << rig.shown().toStdString();
        ASSERT_EQ(rig.printer.pages.size(), c.printed) << c.name;
        if (c.printed) {
            EXPECT_EQ(rig.printer.pages[0].pixel(180, 60), page.pixel(180, 60)) << c.name;
        }
        EXPECT_EQ(rig.saves, c.saved) << c.name;
        // Side two without the frame and without the dialog.
        ASSERT_EQ(rig.scanner.acquisitions.size(), 2u) << c.name;
        EXPECT_TRUE(rig.scanner.acquisitions[0].frameGiven) << c.name;
        EXPECT_FALSE(rig.scanner.acquisitions[1].frameGiven) << c.name;
        EXPECT_FALSE(rig.scanner.acquisitions[1].showDialog) << c.name;
    }
}

TEST(TwoSidedIdCard, AMissingSecondSideIsReportedAndNothingIsPrinted) {
    IdCardRig rig;
    rig.idControls.copyAutoSave = true;
    rig.scanner.script.push_back({{cardSide(Qt::red, true)}});
    rig.scanner.silentWhenUnscripted = true;
    ASSERT_TRUE(rig.card.twoSided());
    // Side one is in and the wait for side two has started: the job holds the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.card.state() == IdCard::State::SideTwo; }, 5000));
    EXPECT_FALSE(rig.document.checkFree());
    ASSERT_TRUE(rig.settleJob());
    EXPECT_EQ(rig.prompts.count(QStringLiteral("扫描第二面失败")), 1) << rig.shown().toStdString();
    EXPECT_TRUE(rig.printer.pages.empty());
    EXPECT_EQ(rig.saves, 0);

    // A side that comes too late is not drawn as the second side of anything.
    rig.settle();
    EXPECT_FALSE(rig.scanner.isBusy());
}

TEST(TwoSidedIdCard, AFailedSecondSideIsReportedOnceByTheScan) {
    IdCardRig rig;
    rig.scanner.script.push_back({{cardSide(Qt::red, true)}});
    rig.scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")});
    ASSERT_TRUE(rig.card.twoSided());
    ASSERT_TRUE(rig.settleJob());
    EXPECT_EQ(rig.prompts.count(QStringLiteral("扫描失败：扫描仪卡纸")), 1) << rig.shown().toStdString();
    EXPECT_EQ(rig.prompts.count(QStringLiteral("扫描第二面失败")), 0);
    EXPECT_TRUE(rig.printer.pages.empty());
}

TEST(ContinuousIdCards, TwoCapturesMergedThenSavedUntilCancelled) {
    IdCardRig rig;
    rig.prompts.confirmAnswers = {true, false};
    rig.scanner.script.push_back({{cardSide(Qt::red, true)}});
    rig.scanner.script.push_back({{cardSide(QColor(0, 0, 200), false)}});
    rig.card.continuous();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.prompts.count(QStringLiteral("是否继续扫描")) == 2; }, 5000));
    ASSERT_TRUE(rig.settleJob());

    const QImage page = rig.document.board().image();
    EXPECT_EQ(QColor(page.pixel(20, 60)), QColor(Qt::red)) << rig.shown().toStdString();
    EXPECT_EQ(QColor(page.pixel(180, 60)), QColor(0, 0, 200));
    EXPECT_EQ(rig.quietSaves, std::vector<bool>{true});
    EXPECT_EQ(rig.prompts.count(kTurnCard), 1);
    EXPECT_EQ(rig.enabled, (std::vector<bool>{false, true}));
    for (const FakeScanner::Acquisition& a : rig.scanner.acquisitions)
        EXPECT_FALSE(a.showDialog);
}

TEST(ContinuousIdCards, BothSidesShareOneHundredStepsAndTheToleranceBecomesTwenty) {
    IdCardRig rig;
    rig.document.scan().colourTolerance = 3;
    rig.settings.write(QStringLiteral("色差值"), QStringLiteral("3"));
    rig.prompts.confirmAnswers = {true, false};
    // Side one comes after about sixty steps; side two never comes.
    rig.scanner.script.push_back({{cardSide(Qt::red, true)}, {}, true, 600});
    rig.scanner.silentWhenUnscripted = true;
    rig.card.continuous();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.saves == 1; }, 10000));
    ASSERT_TRUE(rig.settleJob());

    // One hundred steps in all: side two had only what side one left.
    EXPECT_EQ(rig.card.stepsUsed(), 100);
    EXPECT_EQ(rig.saves, 1); // the card as it stands
    EXPECT_EQ(QColor(rig.document.board().image().pixel(20, 60)), QColor(Qt::red));
    EXPECT_EQ(rig.prompts.count(QStringLiteral("扫描第二面失败")), 0); // a continuous card ends silently

    // Twenty from now on, for every later overlay scan; the stored value stays.
    EXPECT_EQ(rig.document.scan().colourTolerance, 20);
    EXPECT_EQ(rig.settings.text(QStringLiteral("色差值")), QStringLiteral("3"));
    rig.scanner.silentWhenUnscripted = false;
    rig.settle();
    QImage overlay(200, 120, QImage::Format_RGB32);
    overlay.fill(qRgb(249, 249, 237)); // 6 + 6 + 18 = 30 from white: kept
    QPainter(&overlay).fillRect(0, 0, 100, 120, QColor(245, 250, 250)); // 15 from white: snapped
    rig.controls.overlay = true;
    rig.controls.transparentColour = 0xFFFFFF;
    rig.scanner.script.push_back({{encodeBmp(overlay)}});
    ASSERT_TRUE(rig.pipeline.scan(rig.parameters, false, Purpose::Plain)) << rig.shown().toStdString();
    rig.settle();
    const QImage page = rig.document.currentImage();
    EXPECT_EQ(QColor(page.pixel(20, 60)), QColor(Qt::red));          // white went transparent
    EXPECT_EQ(QColor(page.pixel(180, 60)), QColor(249, 249, 237));
}

} // namespace
} // namespace vellumo::test
