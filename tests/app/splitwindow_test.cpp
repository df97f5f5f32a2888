/*
 * Drives the split window through its buttons, menus, tabs and synthetic mouse events, then checks
 * the tab row, the picture on the board, the kept angles, the saves and the prompts. SplitFixture
 * builds a window over a generated page and records saves through a saver callback that can be
 * told to refuse chosen saves; tabTexts and mouse are the helpers the tests read and poke with.
 * The last two tests go through the main window fixture instead, checking which opening its split
 * menu items leave and what window they open. Modal windows are reached with zero-delay timers
 * scheduled before the action that opens them, because the tests expect that action to return only
 * once the modal window is closed.
 */
#include "support/mainwindowfixture.h"
#include "app/splitboard.h"
#include "app/splitwindow.h"
#include "support/positionpicture.h"
#include "geometry/freeangleturn.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTransform>
#include <gtest/gtest.h>

#include <vector>

namespace vellumo::test {
namespace {

// Reads every tab label in order, so a test can compare the whole tab row at once, main tab first.
QStringList tabTexts(const SplitWindow& window) {
    QStringList texts;
    for (int i = 0; i < window.tabs()->count(); ++i)
        texts << window.tabs()->tabText(i);
    return texts;
}

// Sends one synthetic event straight to the board as a real drag would: a press carries the left
// button and holds it, a move carries no button but reports the left one held, and a release
// carries the left button with nothing held. The global position is mapped from the board so both
// coordinates agree.
void mouse(QWidget* board, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(board->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(board, &event);
}

/// A split window over a 1000 × 700 page whose saves are recorded.
struct SplitFixture {
    // Defaults to horizontal halves over a generated 1000 × 700 page. The window takes page and
    // prompts, and members initialise in declaration order, so those two must stay declared above
    // window.
    explicit SplitFixture(SplitOpening opening = {SplitKind::HorizontalHalves, false}, QImage picture = positions(1000, 700))
        : page(std::move(picture)),
          window(page, opening, {prompts, [this](std::vector<QImage> parts, std::function<void(PicturesSaved)> done) {
                     PicturesSaved outcome;
                     for (QImage& part : parts) {
                         // Each part gets an index across all saves, saved.size() + failed; with
                         // refused {1, 4, 8} and nine parts, parts 1, 4 and 8 are counted as
                         // failed and the other six are kept, and done then reports the batch's
                         // failure count.
                         if (refused.contains(int(saved.size() + failed))) {
                             ++failed;
                             ++outcome.failed;
                             continue;
                         }
                         saved.push_back(std::move(part));
                     }
                     done(outcome);
                 }}) {
        window.show(); // the resize rule runs when the window is shown
    }

    ScriptedPrompts prompts;
    std::vector<QImage> saved;
    QList<int> refused; ///< which saves, counted from 0, fail
    // Skipped saves counted so far; adding it keeps the save index in step with refused after a
    // refusal.
    int failed = 0;
    QImage page;
    SplitWindow window;
};

// Each opening gives the main tab plus one tab per part, or only the main tab for manual cropping,
// always starting on the main tab, which shows the page uncut.
TEST(SplitWindow, OpensAsItsOpeningSaysWithATabPerPart) {
    struct Case {
        SplitOpening opening;
        QStringList tabs;
    };
    const QString main = QStringLiteral("主图");
    const Case cases[] = {
        {{SplitKind::HorizontalHalves, false}, {main, "图片1", "图片2"}},
        {{SplitKind::Sixths, false}, {main, "图片1", "图片2", "图片3", "图片4", "图片5", "图片6"}},
        {{SplitKind::Ninths, false}, {main, "图片1", "图片2", "图片3", "图片4", "图片5", "图片6", "图片7", "图片8", "图片9"}},
        {{std::nullopt, true}, {main}},
    };
    for (const Case& c : cases) {
        SplitFixture f(c.opening);
        EXPECT_EQ(tabTexts(f.window), c.tabs);
        EXPECT_EQ(f.window.tabs()->currentIndex(), 0);
        EXPECT_EQ(f.window.board()->picture(), f.page) << "主图 shows the whole page";
        EXPECT_EQ(f.window.manualCrop(), c.opening.manual);
    }
    // The default opening also fixes the title and the size set when shown; tab 2 of horizontal
    // halves over 1000 × 700 is the lower half, rows 350 to 699.
    SplitFixture f;
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("分割图片"));
    EXPECT_EQ(f.window.size(), QSize(770, 717));
    f.window.tabs()->setCurrentIndex(2);
    EXPECT_EQ(f.window.board()->picture(), f.page.copy(0, 350, 1000, 350));
}

// Choosing side by side in the halves menu while on a quarters tab rebuilds the tabs as two
// halves, unticks the other item and returns to the main tab.
TEST(SplitWindow, SideBySideFromTheHalvesMenuReplacesQuarters) {
    SplitFixture f({SplitKind::Quarters, false});
    ASSERT_EQ(f.window.tabs()->count(), 5);
    f.window.tabs()->setCurrentIndex(3);
    QAction* sideBySide = f.window.halvesMenu()->actions().at(1);
    EXPECT_EQ(sideBySide->text(), QStringLiteral("竖向分割"));
    EXPECT_FALSE(sideBySide->isChecked());
    sideBySide->trigger();
    EXPECT_TRUE(sideBySide->isChecked());
    EXPECT_FALSE(f.window.halvesMenu()->actions().at(0)->isChecked());
    EXPECT_EQ(tabTexts(f.window), (QStringList{"主图", "图片1", "图片2"}));
    EXPECT_EQ(f.window.tabs()->currentIndex(), 0);
    f.window.tabs()->setCurrentIndex(1);
    EXPECT_EQ(f.window.board()->picture(), f.page.copy(0, 0, 500, 700)) << "图片1 is the left half";
    // The button itself now splits side by side as well.
    f.window.press(SplitButton::Ninths);
    // Pressing another split and then the halves button shows the menu choice sticks: part 2 is
    // the right half, starting at x = 500.
    f.window.action(SplitButton::Halves)->trigger();
    EXPECT_EQ(f.window.parts().part(2).shown, f.page.copy(500, 0, 500, 700));
}

// Save current on the main tab saves and prompts nothing; on a part it saves the part as shown, so
// a 500 × 350 quarter turned clockwise is saved as 350 × 500. Save all then adds the four parts
// after that one, so saved[1] is the top-left quarter, and ends with one information prompt.
TEST(SplitWindow, SavingOnTheMainImageDoesNothingAndSaveAllSavesEveryPart) {
    SplitFixture f({SplitKind::Quarters, false});
    f.window.action(SplitButton::SaveCurrent)->trigger();
    EXPECT_TRUE(f.saved.empty());
    EXPECT_TRUE(f.prompts.shown.empty());

    f.window.tabs()->setCurrentIndex(2);
    f.window.press(PartButton::Clockwise);
    f.window.action(SplitButton::SaveCurrent)->trigger();
    ASSERT_EQ(f.saved.size(), 1u);
    EXPECT_EQ(f.saved[0].size(), QSize(350, 500)) << "the part is saved as turned";

    f.window.action(SplitButton::SaveAll)->trigger();
    EXPECT_EQ(f.saved.size(), 5u);
    EXPECT_EQ(f.saved[1], f.page.copy(0, 0, 500, 350));
    EXPECT_EQ(f.prompts.texts(), QStringList{QStringLiteral("图片保存成功")});
    EXPECT_EQ(f.prompts.shown.back().icon, PromptIcon::Information);
}

// A read-only folder used to give an error box per part and then "图片保存成功".
TEST(SplitWindow, SaveAllClaimsSuccessOnlyWhenEveryPartWasSaved) {
    // Saves 1, 4 and 8 of the nine are refused, so six arrive and the single prompt counts the
    // three failures with an error icon.
    SplitFixture f({SplitKind::Ninths, false});
    f.refused = {1, 4, 8};
    f.window.action(SplitButton::SaveAll)->trigger();
    EXPECT_EQ(f.saved.size(), 6u);
    EXPECT_EQ(f.prompts.texts(), QStringList{QStringLiteral("9 张图片中有 3 张未能保存")});
    EXPECT_EQ(f.prompts.shown.back().icon, PromptIcon::Error);
}

TEST(SplitWindow, WithoutAPageEveryActionDoesNothing) {
    // A null page with a ninths opening still gives only the main tab, and no split button, part
    // action or correction choice adds tabs, saves or prompts.
    SplitFixture f({SplitKind::Ninths, false}, QImage());
    EXPECT_EQ(tabTexts(f.window), QStringList{QStringLiteral("主图")});
    for (SplitButton b : {SplitButton::Halves, SplitButton::Quarters, SplitButton::Sixths, SplitButton::Ninths,
                          SplitButton::ManualSplit, SplitButton::SaveCurrent, SplitButton::SaveAll})
        f.window.press(b);
    for (PartButton b : {PartButton::Crop, PartButton::Clockwise, PartButton::CounterClockwise, PartButton::TypedTurn,
                         PartButton::MouseTurn, PartButton::Correct})
        f.window.press(b);
    f.window.chooseCorrection(true);
    EXPECT_EQ(tabTexts(f.window), QStringList{QStringLiteral("主图")});
    EXPECT_TRUE(f.saved.empty());
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(SplitWindow, TypedAngleTurnsByItsComplementAndTextIsIgnored) {
    SplitFixture f;
    f.window.tabs()->setCurrentIndex(1);
    const QByteArray source = f.window.parts().part(1).source;
    // Answers are used in order: text that is not a number and a cancelled prompt both leave the
    // angle at 0 and the board unchanged; typing 1 keeps 359, and the board matches the free turn
    // of the part's BMP source by 359.
    f.prompts.textAnswers = {QStringLiteral("abc"), std::nullopt, QStringLiteral("1")};
    f.window.press(PartButton::TypedTurn);
    f.window.press(PartButton::TypedTurn);
    EXPECT_EQ(f.window.parts().part(1).angle, 0);
    EXPECT_EQ(f.window.board()->picture(), f.page.copy(0, 0, 1000, 350));
    f.window.press(PartButton::TypedTurn);
    EXPECT_FLOAT_EQ(f.window.parts().part(1).angle, 359);
    EXPECT_EQ(f.window.board()->picture(), decodeBmp(freeAngleTurn(source, 359).value()).value());
    ASSERT_EQ(f.prompts.shown.size(), 3u);
    EXPECT_EQ(f.prompts.shown[0].text, QStringLiteral("请输入需要调整角度"));
    EXPECT_EQ(f.prompts.shown[0].title, QStringLiteral("自由旋转|1"));
}

// Whatever mixes of buttons, typed angles and drags the user makes, the part on screen is the
// unturned part turned by the sum of what each step asked, clockwise positive.
TEST(SplitWindow, EveryTurnAddsToTheTurnOnScreenInTheDirectionAsked) {
    // One user action: typed holds the answer given to the typed-turn prompt, and dragTo the end
    // of a drag that starts at (100, 100).
    struct Step {
        PartButton button;
        const char* typed = nullptr; // for TypedTurn
        QPoint dragTo{};             // for MouseTurn, from (100, 100)
    };
    const Step typed30{PartButton::TypedTurn, "30"};
    const Step clockwise{PartButton::Clockwise};
    const Step counterClockwise{PartButton::CounterClockwise};
    const Step drag45{PartButton::MouseTurn, nullptr, {150, 150}}; // down and right: 45 counter-clockwise
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clockwiseOnScreen;
    };
    // Worked sums: typed 30 then counter-clockwise is 30 − 90 = −60, shown as 300; two drags of 45
    // counter-clockwise make −90, shown as 270; 2147483647 leaves 127 after whole turns, and
    // adding 5 gives 132.
    const Case cases[] = {
        {"three typed 30s", {typed30, typed30, typed30}, 90},
        {"typed 30 then 顺时针90°", {typed30, clockwise}, 120},
        {"typed 30 then 逆时针90°", {typed30, counterClockwise}, 300},
        {"two drags of 45", {drag45, drag45}, 270},
        {"顺时针90° alone", {clockwise}, 90},
        {"逆时针90° alone", {counterClockwise}, 270},
        {"a huge typed angle, then 5", {{PartButton::TypedTurn, "2147483647"}, {PartButton::TypedTurn, "5"}}, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplitFixture f;
        f.window.tabs()->setCurrentIndex(1);
        // The unturned part and its BMP bytes are taken before any step, as the reference every
        // expected picture is built from.
        const QImage part = f.window.board()->picture();
        const QByteArray source = encodeBmp(part);
        for (const Step& step : c.steps) {
            if (step.typed)
                f.prompts.textAnswers = {QString::fromLatin1(step.typed)};
            f.window.press(step.button);
            // A mouse turn is armed by the button press and then needs a full press, move and
            // release on the board.
            if (step.button == PartButton::MouseTurn) {
                QWidget* board = f.window.board();
                mouse(board, QEvent::MouseButtonPress, {100, 100});
                mouse(board, QEvent::MouseMove, step.dragTo);
                mouse(board, QEvent::MouseButtonRelease, step.dragTo);
            }
        }
        const int turn = c.clockwiseOnScreen % 360;
        // Quarter turns are compared with a plain rotation converted to RGB32; any other angle
        // with the free turn of the source by 360 minus the clockwise turn, so 120 clockwise is
        // compared with freeAngleTurn(source, 240).
        const QImage expected = turn % 90 == 0
            ? part.transformed(QTransform().rotate(turn)).convertToFormat(QImage::Format_RGB32)
            : decodeBmp(freeAngleTurn(source, 360 - turn).value()).value();
        EXPECT_EQ(f.window.board()->picture(), expected);
        // Whatever the steps add up to, the stored angle must stay within one turn, including
        // after the huge typed value.
        const float angle = f.window.parts().part(1).angle;
        EXPECT_TRUE(angle >= 0 && angle < 360) << "the kept angle is one turn: " << angle;
    }
}

// The first correction mode is ticked at start. Typing 10 on tabs 1 and 3 stores 350 on each, and
// Correct on the main tab leaves them; choosing the second mode ticks it alone and resets both
// parts to angle 0 at their unturned 500 × 350 size.
TEST(SplitWindow, CorrectionMenuTicksItsModeAndCorrectsEveryPartFromTheSource) {
    SplitFixture f({SplitKind::Quarters, false});
    const QList<QAction*> modes = f.window.correctionMenu()->actions();
    EXPECT_EQ(modes.at(0)->text(), QStringLiteral("单张"));
    EXPECT_TRUE(modes.at(0)->isChecked());
    for (int tab : {1, 3}) {
        f.window.tabs()->setCurrentIndex(tab);
        f.prompts.textAnswers = {QStringLiteral("10")};
        f.window.press(PartButton::TypedTurn);
        ASSERT_FLOAT_EQ(f.window.parts().part(tab).angle, 350);
    }
    f.window.tabs()->setCurrentIndex(0);
    f.window.press(PartButton::Correct); // nothing on 主图
    EXPECT_FLOAT_EQ(f.window.parts().part(3).angle, 350);
    modes.at(1)->trigger();
    EXPECT_TRUE(modes.at(1)->isChecked());
    EXPECT_FALSE(modes.at(0)->isChecked());
    for (int tab : {1, 3}) {
        EXPECT_EQ(f.window.parts().part(tab).angle, 0);
        EXPECT_EQ(f.window.parts().part(tab).shown.size(), QSize(500, 350)) << "corrected from the unturned source";
    }
}

TEST(SplitWindow, MouseRotationShowsTheAngleAndTurnsOnRelease) {
    SplitFixture f({SplitKind::Quarters, false});
    f.window.tabs()->setCurrentIndex(1);
    QWidget* board = f.window.board();

    // Not armed: a drag turns nothing.
    mouse(board, QEvent::MouseButtonPress, {100, 100});
    mouse(board, QEvent::MouseMove, {150, 150});
    mouse(board, QEvent::MouseButtonRelease, {150, 150});
    // Quarters of 1000 × 700 are 500 × 350, so the unchanged size shows the unarmed drag turned
    // nothing.
    EXPECT_EQ(f.window.board()->picture().size(), QSize(500, 350));

    // Away and back to the anchor: the error text, nothing turned.
    f.window.press(PartButton::MouseTurn);
    EXPECT_EQ(board->cursor().shape(), Qt::CrossCursor);
    mouse(board, QEvent::MouseButtonPress, {100, 100});
    mouse(board, QEvent::MouseMove, {150, 150});
    // From (100, 100) to (150, 150) the status shows 225.00, and the guide line spans the 50 × 50
    // box between the two points.
    EXPECT_EQ(f.window.statusText(), QStringLiteral("当前角度   225.00"));
    EXPECT_TRUE(f.window.board()->line(2)->isVisible());
    EXPECT_EQ(f.window.board()->line(2)->geometry(), QRect(100, 100, 50, 50));
    // Releasing at the anchor gives no direction, so the error text is shown, the line is hidden
    // and the cursor is reset.
    mouse(board, QEvent::MouseMove, {100, 100});
    mouse(board, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_EQ(f.window.statusText(),
              QStringLiteral("旋转角度错误，点击鼠标左键不放，调整好角度后松开按键"));
    EXPECT_FALSE(f.window.board()->line(2)->isVisible());
    EXPECT_EQ(board->cursor().shape(), Qt::ArrowCursor);

    // Straight down: the drawn line is turned level, a quarter turn counter-clockwise; the mode
    // ends with the release.
    const QImage part = f.window.board()->picture();
    f.window.press(PartButton::MouseTurn);
    mouse(board, QEvent::MouseButtonPress, {100, 100});
    mouse(board, QEvent::MouseMove, {100, 180});
    mouse(board, QEvent::MouseButtonRelease, {100, 180});
    EXPECT_EQ(f.window.board()->picture(), part.transformed(QTransform().rotate(-90)).convertToFormat(QImage::Format_RGB32));
    // This quarter turn by mouse leaves the kept angle at 0 and clears the status text.
    EXPECT_EQ(f.window.parts().part(1).angle, 0);
    EXPECT_TRUE(f.window.statusText().isEmpty());
    // The mode ended with the last release, so this drag leaves the turned 350 × 500 part as it
    // is.
    mouse(board, QEvent::MouseButtonPress, {10, 10});
    mouse(board, QEvent::MouseButtonRelease, {60, 60});
    EXPECT_EQ(f.window.board()->picture().size(), QSize(350, 500));
}

// Halves of 2000 × 1400 are 2000 × 700, so after resizing to 900 × 800 each scroll range is the
// part size minus the visible span beside the bars: 700 − 626 vertically and 2000 − 882
// horizontally.
TEST(SplitWindow, ResizeRuleAndScrollingKeepTheBoardBelowTheTabs) {
    SplitFixture f({SplitKind::HorizontalHalves, false}, positions(2000, 1400));
    f.window.resize(900, 800);
    EXPECT_EQ(f.window.verticalScroll()->geometry(), QRect(882, 136, 18, 626));
    EXPECT_EQ(f.window.horizontalScroll()->geometry(), QRect(0, 762, 882, 18));
    EXPECT_EQ(f.window.tabs()->width(), 900);
    f.window.tabs()->setCurrentIndex(1);
    EXPECT_EQ(f.window.verticalScroll()->maximum(), 700 - 626);
    EXPECT_EQ(f.window.horizontalScroll()->maximum(), 2000 - 882);
    QWidget* board = f.window.board();
    // The board moves up and left by the scroll values from its place at (0, 136) under the tabs,
    // and returns there when both are zero.
    f.window.verticalScroll()->setValue(50);
    f.window.horizontalScroll()->setValue(30);
    EXPECT_EQ(board->mapTo(&f.window, QPoint()), QPoint(-30, 136 - 50));
    f.window.verticalScroll()->setValue(0);
    f.window.horizontalScroll()->setValue(0);
    EXPECT_EQ(board->mapTo(&f.window, QPoint()), QPoint(0, 136));
}

TEST(SplitWindow, ManualCropAddsAPartForEveryCropAndKeepsTheWindowOpen) {
    SplitFixture f({std::nullopt, true});
    int crops = 0;
    // The timer fires inside the crop dialog's own event loop, which press(Crop) runs until the
    // dialog closes; each of the three clicks must add a part while the dialog stays open.
    QTimer::singleShot(0, [&crops] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QPushButton* crop = modal->findChild<QPushButton*>();
        ASSERT_NE(crop, nullptr);
        for (; crops < 3; ++crops)
            crop->click();
        EXPECT_TRUE(modal->isVisible());
        modal->close();
    });
    f.window.press(PartButton::Crop);
    // Three crops give tabs 图片1 to 图片3, and the last one added is current.
    EXPECT_EQ(crops, 3);
    EXPECT_EQ(tabTexts(f.window), (QStringList{"主图", "图片1", "图片2", "图片3"}));
    EXPECT_EQ(f.window.tabs()->currentIndex(), 3);
    // The starting rectangle (8, 8)–(141, 389) on a board scaled by 600 / 700, with 2 pixels of
    // margin on every side.
    EXPECT_EQ(f.window.board()->picture().size(), QSize(159, 448));
}

TEST(SplitWindow, TheSplitMenuItemLastChosenIsTheOpening) {
    MainWindowFixture f;
    f.open();
    // Opening the split window is replaced with a no-op, so triggering menu items only records the
    // opening without showing a modal window.
    f.window->procedures().splitWindow = [] {};
    EXPECT_EQ(f.toolbar().splitOpening().kind, SplitKind::HorizontalHalves) << "before any choice";
    struct Case {
        int item;
        std::optional<SplitKind> kind;
        bool manual;
    };
    // Items 0 to 5 map to horizontal halves, vertical halves, quarters, sixths, ninths and manual.
    const Case cases[] = {
        {5, std::nullopt, true},
        {1, SplitKind::VerticalHalves, false},
        {2, SplitKind::Quarters, false},
        {3, SplitKind::Sixths, false},
        {4, SplitKind::Ninths, false},
        {0, SplitKind::HorizontalHalves, false},
    };
    for (const Case& c : cases) {
        f.toolbar().menus().splitParts[c.item]->trigger();
        const SplitOpening opening = f.toolbar().splitOpening();
        EXPECT_EQ(opening.kind, c.kind) << "item " << c.item;
        EXPECT_EQ(opening.manual, c.manual) << "item " << c.item;
    }
}

// Each menu item ticks only itself and opens the window with its opening; the split button then
// opens with the last choice, manual, and changes no tick.
TEST(SplitWindow, MenuItemsOfTheMainToolbarTickAndOpenTheWindow) {
    MainWindowFixture f;
    f.open();
    QImage page = positions(600, 900);
    f.document().replacePage(page);
    QStringList seen;
    // Schedules a look at the modal window for when the next action opens it, recording its tab
    // row and closing it so the action can return.
    auto inspect = [&seen] {
        QTimer::singleShot(0, [&seen] {
            auto* split = qobject_cast<SplitWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(split, nullptr);
            seen << tabTexts(*split).join(QLatin1Char(','));
            split->close();
        });
    };
    const MainToolbarMenus& menus = f.toolbar().menus();
    for (int item : {4, 1, 5}) {
        inspect();
        menus.splitParts[item]->trigger();
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(menus.splitParts[other]->isChecked(), other == item);
    }
    inspect();
    f.window->pressMainButton(MainButton::Split);
    EXPECT_TRUE(menus.splitParts[5]->isChecked()) << "the button changes no tick";
    // On the 600 × 900 page, ninths give nine parts and vertical halves two, while the manual item
    // and the button after it both show only the main tab.
    EXPECT_EQ(seen, (QStringList{"主图,图片1,图片2,图片3,图片4,图片5,图片6,图片7,图片8,图片9", "主图,图片1,图片2",
                                 "主图", "主图"}));
}

} // namespace
} // namespace vellumo::test
