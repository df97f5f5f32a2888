/*
 * Checks how the custom-name dialog's three choices change both the in-memory NamingState and the
 * stored settings, first through applyCustomNameChoice over a table of cases, then through the
 * dialog itself. Every case starts from the same state, with the settings holding name "OLD",
 * reset "1" and counter "7". It then checks the return value, which says whether the dialog
 * closes, along with the three NamingState fields, the two stored keys and at most one error
 * prompt. The dialog test checks captions and defaults, and checks that choose(Save) follows the
 * same rules.
 */
#include "ui/customnamedialog.h"
#include "collection/filenaming.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

using namespace vellumo;
namespace keys = vellumo::keys;

namespace {

TEST(CustomNameChoice, WhatEachButtonStores) {
    struct Case {
        const char* what;
        CustomNameChoice choice;
        QString field;
        bool daily;
        bool closes;
        NamingState after;
        QString storedName;  // "自定义名称" afterwards
        QString storedReset; // "自定义重置" afterwards
        QString message;     // the one error shown, if any
    };
    // NamingState is listed as customNaming, customName, dailyReset, as the field checks below
    // show.
    const NamingState before{true, QStringLiteral("OLD"), false};
    const QString empty = QStringLiteral("请输入自定义名称");
    // Daily reset is stored as "0" and no reset as "1". Rejected input (empty, blank, or
    // containing NUL) keeps the dialog open, leaves memory and settings as they were and shows one
    // error. Automatic naming clears the stored name but keeps "OLD" in memory with custom naming
    // off.
    const std::vector<Case> cases = {
        {"save daily", CustomNameChoice::Save, QStringLiteral("合同"), true, true, {true, QStringLiteral("合同"), true},
         QStringLiteral("合同"), QStringLiteral("0"), {}},
        {"save never", CustomNameChoice::Save, QStringLiteral("ABC"), false, true, {true, QStringLiteral("ABC"), false},
         QStringLiteral("ABC"), QStringLiteral("1"), {}},
        // Memory holds what the settings file keeps: the name trimmed once, at input.
        {"save padded", CustomNameChoice::Save, QStringLiteral(" \t发票 A\u3000 "), false, true,
         {true, QStringLiteral("发票 A"), false}, QStringLiteral("发票 A"), QStringLiteral("1"), {}},
        {"save empty", CustomNameChoice::Save, QString(), true, false, before, QStringLiteral("OLD"), QStringLiteral("1"), empty},
        {"save blank", CustomNameChoice::Save, QStringLiteral("  \u3000"), false, false, before, QStringLiteral("OLD"),
         QStringLiteral("1"), empty},
        {"save with a NUL", CustomNameChoice::Save, QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"), false, false,
         before, QStringLiteral("OLD"), QStringLiteral("1"), QStringLiteral("自定义名称含有空字符（\\0），无法使用：A\\0B")},
        {"automatic", CustomNameChoice::AutomaticNaming, QStringLiteral("XYZ"), true, true,
         {false, QStringLiteral("OLD"), false}, QString(), QStringLiteral("1"), {}},
        {"cancel", CustomNameChoice::Cancel, QStringLiteral("XYZ"), true, true, before, QStringLiteral("OLD"),
         QStringLiteral("1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home for each case keeps one case's writes out of the next.
        test::TempHome home;
        Settings settings(home.program());
        settings.write(keys::kCustomName, QStringLiteral("OLD"));
        settings.write(keys::kCustomReset, QStringLiteral("1"));
        settings.write(keys::kNameCounter, QStringLiteral("7"));
        NamingState naming = before;
        test::ScriptedPrompts prompts;
        EXPECT_EQ(applyCustomNameChoice(c.choice, c.field, c.daily, settings, naming, prompts), c.closes);
        EXPECT_EQ(naming.customNaming, c.after.customNaming);
        EXPECT_EQ(naming.customName, c.after.customName) << naming.customName.toStdString();
        EXPECT_EQ(naming.dailyReset, c.after.dailyReset);
        EXPECT_EQ(settings.text(keys::kCustomName), c.storedName);
        EXPECT_EQ(settings.text(keys::kCustomReset), c.storedReset);
        // The name counter stays at "7" whatever is chosen.
        EXPECT_EQ(settings.text(keys::kNameCounter), QStringLiteral("7")); // never reset here
        // There is exactly one prompt when the case expects a message, and none otherwise.
        ASSERT_EQ(prompts.shown.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts.shown[0].text, c.message) << prompts.shown[0].text.toStdString();
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Error);
        }
    }
}

TEST(CustomNameDialog, CaptionsDefaultsAndButtons) {
    test::TempHome home;
    Settings settings(home.program());
    settings.write(keys::kCustomName, QStringLiteral("OLD"));
    NamingState naming{true, QStringLiteral("OLD"), true};
    test::ScriptedPrompts prompts;
    CustomNameDialog dialog(settings, naming, prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("自定义命名"));

    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("请输入自定义名称,请勿出现* ? \\ / | : \" < >等符号"))) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("自定义名称：")));
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("保存"), QStringLiteral("自动命名"), QStringLiteral("取消")}));

    // Not filled from the settings; "不自动重置" chosen; the options exclude each other.
    EXPECT_TRUE(dialog.nameField()->text().isEmpty());
    EXPECT_EQ(dialog.nameField()->accessibleName(), QStringLiteral("自定义名称："));
    EXPECT_EQ(dialog.dailyResetOption()->text(), QStringLiteral("每日自动重置"));
    EXPECT_EQ(dialog.noResetOption()->text(), QStringLiteral("不自动重置"));
    EXPECT_FALSE(dialog.dailyResetOption()->isChecked());
    EXPECT_TRUE(dialog.noResetOption()->isChecked());
    dialog.dailyResetOption()->click();
    EXPECT_FALSE(dialog.noResetOption()->isChecked());

    // Saving with an empty field keeps the dialog open; with a name it closes as accepted.
    dialog.show();
    // With the field still empty, Save is rejected as in the "save empty" case, so the dialog
    // stays visible.
    dialog.choose(CustomNameChoice::Save);
    EXPECT_TRUE(dialog.isVisible());
    dialog.nameField()->setText(QStringLiteral("发票"));
    dialog.choose(CustomNameChoice::Save);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(naming.customName, QStringLiteral("发票"));
    EXPECT_TRUE(naming.dailyReset);
    // The daily option clicked earlier is stored as "0".
    EXPECT_EQ(settings.text(keys::kCustomReset), QStringLiteral("0"));
}

} // namespace
