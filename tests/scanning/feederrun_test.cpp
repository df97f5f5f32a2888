/*
 * Tests FeederRun, which takes feeder sheets one acquisition at a time until its count is reached,
 * the feeder runs empty, a jam occurs, or it is paused or stopped. It also tests FeederRunWindow,
 * whose start button toggles the run and whose caption follows the run's state. RunRig extends
 * FeederRig, so each sheet the pipeline handles is saved and listed. until() pumps events while
 * acquisitions complete, and holdNextSheet with deliver lets a test keep one acquisition open and
 * end it when it chooses.
 */
#include "scanning/feederrun.h"

#include "feederrig.h"
#include "ui/feederpromptwindow.h"
#include "ui/feederrunwindow.h"

#include <QAccessible>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

struct RunRig : FeederRig {
    // toggle takes the sheet count; 0 sets no limit, as the first test shows.
    FeederRun run{{pipeline, [this] { return FeederControls{parameters, true}; }}};

    /// Runs the event loop until the condition holds (at most `ms`).
    bool until(const std::function<bool()>& condition, int ms = 5000) {
        // Events are processed in slices of at most 10 ms, and the condition is checked once more
        // at the end, so the result reflects the last state.
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
    /// One sheet that stays under way until deliver() is called.
    /// Entries listed once the sheets handed to saving are written.
    int listed() {
        routine.waitForSheets();
        return list.count();
    }
    // An outcome with no page, no error and the false flag leaves the acquisition open; deliver
    // then emits a page and cancels it.
    void holdNextSheet() { scanner.script.push_back({{}, {}, false}); }
    void deliver(QColor colour = Qt::darkCyan) {
        Q_EMIT scanner.imageEvent(FakeScanner::bmpPage(300, 200, colour));
        scanner.cancel();
    }
};

TEST(FeederRun, ZeroTakesSheetsOneByOneUntilTheFeederIsEmpty) {
    RunRig rig;
    for (int i = 0; i < 3; ++i)
        rig.scanner.script.push_back({{FakeScanner::bmpPage(300, 200)}});
    // After three sheets the feeder reports empty, which ends the run without a prompt.
    rig.scanner.script.push_back({{}, kFeederEmpty});
    rig.run.toggle(0);
    ASSERT_TRUE(rig.until([&] { return rig.run.state() == FeederRunState::Idle; }));
    EXPECT_EQ(rig.run.sheetsTaken(), 3);
    EXPECT_EQ(rig.listed(), 3);
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString(); // an empty feeder is the normal end
    ASSERT_EQ(rig.scanner.acquisitions.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Every acquisition takes one sheet, and only the first acquisition after a start shows
        // the scanner dialog.
        EXPECT_TRUE(rig.scanner.acquisitions[i].oneSheet) << i;
        EXPECT_EQ(rig.scanner.acquisitions[i].showDialog, i == 0) << i; // once per start
    }
}

TEST(FeederRun, ACountEndsTheRunAndAJamEndsItWithOneReport) {
    struct Case { int count; int jamAt; int taken; int reports; };
    // Count 2 stops after two sheets. A jam at 2 with no count takes one sheet and gives one
    // report. Count 5 with a jam at 3 takes two sheets, then reports. jamAt -1 makes the feeder
    // empty from the start, which is reported, unlike an empty feeder after sheets. jamAt 0 never
    // matches i, which starts at 1.
    for (const Case& c : {Case{2, 0, 2, 0}, Case{0, 2, 1, 1}, Case{5, 3, 2, 1}, Case{0, -1, 0, 1}}) {
        RunRig rig;
        for (int i = 1; i <= 6; ++i)
            rig.scanner.script.push_back(i == c.jamAt ? FakeScanner::Outcome{{}, QStringLiteral("扫描仪卡纸")}
                                         : c.jamAt < 0 ? FakeScanner::Outcome{{}, kFeederEmpty} // empty from the start
                                                       : FakeScanner::Outcome{{FakeScanner::bmpPage(300, 200)}});
        rig.run.toggle(c.count);
        ASSERT_TRUE(rig.until([&] { return rig.run.state() == FeederRunState::Idle; })) << c.count << "/" << c.jamAt;
        EXPECT_EQ(rig.run.sheetsTaken(), c.taken) << c.count << "/" << c.jamAt;
        EXPECT_EQ(rig.listed(), c.taken) << c.count << "/" << c.jamAt;
        EXPECT_EQ(int(rig.prompts.shown.size()), c.reports) << rig.shown().toStdString();
    }
}

TEST(FeederRunWindow, StartPauseResumeAndStopAsTheCaptionSays) {
    RunRig rig;
    FeederRunWindow window(rig.run);
    QPushButton* start = window.startButton();
    EXPECT_EQ(start->text(), QStringLiteral("开始"));
    window.countField()->setText(QStringLiteral("0"));

    rig.holdNextSheet();
    start->click();
    EXPECT_EQ(start->text(), QStringLiteral("暂停"));
    EXPECT_EQ(rig.scanner.acquisitions.size(), 1u);

    start->click(); // pause: the sheet under way still comes in, then nothing more is taken
    EXPECT_EQ(start->text(), QStringLiteral("开始"));
    rig.deliver();
    ASSERT_TRUE(rig.until([&] { return rig.run.state() == FeederRunState::Paused; }));
    EXPECT_EQ(rig.listed(), 1);
    // Waits 300 ms on a condition that never holds, showing that no new acquisition starts while
    // paused.
    rig.until([] { return false; }, 300); // a while of nothing
    EXPECT_EQ(rig.scanner.acquisitions.size(), 1u);

    rig.holdNextSheet();
    start->click(); // resume
    EXPECT_EQ(start->text(), QStringLiteral("暂停"));
    ASSERT_EQ(rig.scanner.acquisitions.size(), 2u);

    window.stopButton()->click(); // stop after the current sheet
    EXPECT_EQ(rig.run.state(), FeederRunState::Stopping);
    rig.deliver(Qt::darkRed);
    ASSERT_TRUE(rig.until([&] { return rig.run.state() == FeederRunState::Idle; }));
    EXPECT_EQ(start->text(), QStringLiteral("开始"));
    EXPECT_EQ(rig.listed(), 2);
    EXPECT_EQ(rig.scanner.acquisitions.size(), 2u);
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString();
}

TEST(FeederRunWindow, ClosingStopsTheRunAfterTheCurrentSheet) {
    RunRig rig;
    auto window = std::make_unique<FeederRunWindow>(rig.run);
    rig.holdNextSheet();
    window->startButton()->click();
    // Rejecting and destroying the window while a sheet is open asks the run to stop; the open
    // sheet is still delivered and saved.
    window->reject();
    window.reset();
    EXPECT_EQ(rig.run.state(), FeederRunState::Stopping);
    rig.deliver();
    ASSERT_TRUE(rig.until([&] { return rig.run.state() == FeederRunState::Idle; }));
    EXPECT_EQ(rig.listed(), 1);
    EXPECT_EQ(rig.scanner.acquisitions.size(), 1u);
}

TEST(FeederWindows, EveryControlIsReachableByItsCaption) {
    RunRig rig;
    FeederRunWindow run(rig.run);
    FeederPromptWindow prompt;
    EXPECT_EQ(run.windowTitle(), QStringLiteral("正在进行自动输稿扫描"));
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("提示"));
    const std::pair<QWidget*, const char*> controls[] = {
        {run.countField(), "扫描次数："}, {run.startButton(), "开始"}, {run.stopButton(), "终止"},
        {prompt.stopButton(), "停止"},    {prompt.composeButton(), "合成PDF"}};
    // Each control's accessible name must equal its visible caption, so the control can be found
    // by that text.
    for (const auto& [control, caption] : controls) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(node, nullptr) << caption;
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(caption));
    }
}

} // namespace
} // namespace vellumo::test
