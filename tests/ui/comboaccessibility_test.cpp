#include "ui/comboaccessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>

using namespace vellumo;

namespace {

// A closed combo box is named by its caption and still says which entry it holds: as its value
// and through the text interface that screen readers read over AT-SPI.
TEST(ComboAccessibility, ACaptionedComboSaysItsCurrentEntry) {
    installComboAccessibility();
    QComboBox combo;
    combo.setAccessibleName(QStringLiteral("保存格式："));
    combo.addItems({QStringLiteral("JPG"), QStringLiteral("BMP"), QStringLiteral("PNG")});
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&combo);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("保存格式："));
    for (const int index : {0, 2}) {
        combo.setCurrentIndex(index);
        const QString entry = combo.itemText(index);
        EXPECT_EQ(node->text(QAccessible::Value), entry);
        QAccessibleTextInterface* text = node->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), entry.size());
        EXPECT_EQ(text->text(0, text->characterCount()), entry);
    }
    combo.clear();
    ASSERT_NE(node->textInterface(), nullptr);
    EXPECT_EQ(node->textInterface()->characterCount(), 0);
}

} // namespace
