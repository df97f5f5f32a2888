/*
 * Tests the update prompt dialog. It checks the title, the fixed 300×176 size, the single question
 * label, and that the three buttons sit left to right. Each button must record its UpdateChoice
 * and hide the window.
 */
#include "ui/updatewindow.h"
#include "support/buttons.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST(UpdateWindow, ShowsTheQuestionWithItsButtonsLeftToRight) {
    UpdateWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("软件更新"));
    EXPECT_EQ(window.size(), QSize(300, 176));
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral(" 发现新版本,是否更新?"));
    QPushButton* go = findButton(&window, QStringLiteral("前往下载"));
    QPushButton* later = findButton(&window, QStringLiteral("暂不更新"));
    QPushButton* ignore = findButton(&window, QStringLiteral("忽略更新"));
    // Asserting all three lookups first stops the test before the x comparisons if any caption was
    // not found.
    ASSERT_TRUE(go && later && ignore);
    EXPECT_LT(go->x(), later->x());
    EXPECT_LT(later->x(), ignore->x());
}

// Each case uses a fresh, shown window, so a hidden window afterwards shows that the click itself
// closed it.
TEST(UpdateWindow, EachButtonGivesItsAnswerAndClosing) {
    const struct { const char* caption; UpdateChoice choice; } cases[] = {
        {"前往下载", UpdateChoice::Download}, {"暂不更新", UpdateChoice::NotNow}, {"忽略更新", UpdateChoice::Ignore},
    };
    for (const auto& c : cases) {
        UpdateWindow window;
        window.show();
        QTest::mouseClick(findButton(&window, QString::fromUtf8(c.caption)), Qt::LeftButton);
        EXPECT_EQ(window.choice(), c.choice) << c.caption;
        EXPECT_FALSE(window.isVisible()) << c.caption;
    }
    // Dismissing through reject() instead of a button must give NotNow, the same answer as the
    // middle button.
    UpdateWindow closed;
    closed.show();
    closed.reject();
    EXPECT_EQ(closed.choice(), UpdateChoice::NotNow);
}

} // namespace
} // namespace vellumo::test
