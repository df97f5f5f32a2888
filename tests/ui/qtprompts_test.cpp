#include "ui/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace vellumo::test {
namespace {

struct Answered {
    QString shown; ///< what the box started with
    std::optional<int> number;
};

/// Opens the box through `ask`, runs `act` on its text field, then confirms it.
Answered answer(const std::function<std::optional<int>()>& ask, const std::function<void(QLineEdit*)>& act) {
    Answered answered{QStringLiteral("<no box>"), std::nullopt};
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QLineEdit* box = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        if (!box) {
            if (dialog)
                dialog->reject();
            return;
        }
        answered.shown = box->text();
        act(box);
        dialog->accept();
    });
    answered.number = ask();
    return answered;
}

TEST(QtPrompts, TheNumberBoxCanStartEmptyAndTakesOnlyDigits) {
    QtPrompts dialogs(nullptr);
    Prompts& prompts = dialogs;
    Answered typed = answer([&] { return prompts.inputNumber(QStringLiteral("请输入图像处理的允许色差值"), QStringLiteral("设置色差值"), std::nullopt); },
                            [](QLineEdit* box) { QTest::keyClicks(box, QStringLiteral("a1x5")); });
    EXPECT_EQ(typed.shown, QString());
    EXPECT_EQ(typed.number, std::optional(15));

    // Confirmed without a number: what the box started with, never a far-off minimum (a turn
    // by INT_MIN degrees for the rotation box).
    Answered emptied = answer([&] { return prompts.inputNumber(QStringLiteral("p"), QStringLiteral("t"), 7, INT_MIN); },
                              [](QLineEdit* box) { box->setText(QStringLiteral("-")); });
    EXPECT_EQ(emptied.shown, QStringLiteral("7"));
    EXPECT_EQ(emptied.number, std::optional(7));
    Answered unset = answer([&] { return prompts.inputNumber(QStringLiteral("p"), QStringLiteral("t"), std::nullopt, 3); },
                            [](QLineEdit*) {});
    EXPECT_EQ(unset.number, std::optional(3));
}

} // namespace
} // namespace vellumo::test
