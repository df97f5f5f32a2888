/*
 * Checks the add-pictures window through its public list, field and buttons: captions and sizes,
 * which dropped files are taken, moving and removing rows, and how the insert position is
 * corrected before insertRequested fires. Prompts are scripted, so file choices come from
 * fileAnswers and beeps are counted.
 */
#include "ui/addpictureswindow.h"
#include "support/scriptedprompts.h"
#include "support/buttons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using namespace vellumo;
using vellumo::test::findButton;

namespace {

// Text of column c for every top-level row, top to bottom.
QStringList column(const QTreeWidget* list, int c) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

/// Files dropped on the window as a file manager drops them.
void drop(QWidget* window, const QStringList& paths) {
    // The drop is sent only after the enter event is accepted; a refused enter fails the test and
    // returns from this helper before dropping.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at(20, 60);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
}

// pageCount feeds the window's page-count callback, read through the lambda each time it is
// called, so a test may change it between steps.
struct AddPictures : ::testing::Test {
    vellumo::test::ScriptedPrompts prompts;
    int pageCount = 3;
    AddPicturesWindow window{prompts, [this] { return pageCount; }};
};

TEST_F(AddPictures, ShowsItsControlsByTheirCaptions) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("添加图片 (支持拖放)"));
    EXPECT_EQ(window.size(), QSize(262, 250));
    EXPECT_EQ(window.list()->headerItem()->text(0), QStringLiteral("序号"));
    EXPECT_EQ(window.list()->headerItem()->text(1), QStringLiteral("地址"));
    EXPECT_EQ(window.list()->columnWidth(0), 50);
    EXPECT_EQ(window.positionField()->text(), QStringLiteral("1"));
    EXPECT_EQ(window.positionField()->accessibleName(), QStringLiteral("插入位置"));
    for (const char* caption : {"选择图片", "移除图片", "上移图片", "下移图片", "加入图片"})
        EXPECT_NE(findButton(&window, caption), nullptr);
}

TEST_F(AddPictures, ADroppedJpgIsAcceptedAndAJpegIgnored) {
    // The test expects the upper-case JPG extension to be accepted and the jpeg extension to be
    // left out of the list.
    drop(&window, {QStringLiteral("/pictures/a.JPG"), QStringLiteral("/pictures/b.jpeg")});
    EXPECT_EQ(column(window.list(), 0), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(window.list(), 1), QStringList{QStringLiteral("/pictures/a.JPG")});
    // The field takes no dropped text: the window does.
    EXPECT_FALSE(window.positionField()->acceptDrops());
}

TEST_F(AddPictures, ChosenRowsMoveAndTickedRowsGoRenumbered) {
    for (const char* name : {"/p/a.png", "/p/b.bmp", "/p/c.jpg"})
        prompts.fileAnswers.push_back(QString::fromLatin1(name));
    // Each click takes one answer from fileAnswers, so three clicks add a.png, b.bmp and c.jpg in
    // that order.
    for (int i = 0; i < 3; ++i)
        findButton(&window, "选择图片")->click();
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("选择图片"));
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("图片文件 (*.jpg *.png *.bmp)"));
    QTreeWidget* list = window.list();
    // Row 2 (c.jpg) moves up to row 1 and stays current, so the two moves down that follow take it
    // back to the end and then do nothing.
    list->setCurrentItem(list->topLevelItem(2));
    findButton(&window, "上移图片")->click();
    EXPECT_EQ(column(list, 1), (QStringList{QStringLiteral("/p/a.png"), QStringLiteral("/p/c.jpg"), QStringLiteral("/p/b.bmp")}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    findButton(&window, "下移图片")->click();
    findButton(&window, "下移图片")->click(); // already last
    EXPECT_EQ(column(list, 1), (QStringList{QStringLiteral("/p/a.png"), QStringLiteral("/p/b.bmp"), QStringLiteral("/p/c.jpg")}));

    // Ticking the first row's box marks it for removal; the numbers of the rows left restart at 1.
    list->topLevelItem(0)->setCheckState(0, Qt::Checked); // the user's click on the box
    findButton(&window, "移除图片")->click();
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(list, 1), (QStringList{QStringLiteral("/p/b.bmp"), QStringLiteral("/p/c.jpg")}));
}

TEST_F(AddPictures, TheInsertPositionIsCorrectedWithABeepAndRowsGoInOrder) {
    QSignalSpy inserted(&window, &AddPicturesWindow::insertRequested);
    findButton(&window, "加入图片")->click(); // no rows: nothing to add
    EXPECT_EQ(inserted.count(), 0);

    // The user types into the field and moves on to the list: the field loses the focus.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* field = window.positionField();
    QWidget* list = window.findChild<QTreeWidget*>();
    const auto typeAndLeave = [&](const char* typed) {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(typed));
        list->setFocus();
        ASSERT_FALSE(field->hasFocus());
    };
    typeAndLeave("0");
    // With pageCount 3, the test expects 0 raised to 1 and 7 lowered to 4, one past the last page,
    // each with one beep.
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(prompts.beeps, 1);
    typeAndLeave("7");
    EXPECT_EQ(field->text(), QStringLiteral("4"));
    EXPECT_EQ(prompts.beeps, 2);
    field->setFocus(); // in and out again without typing
    list->setFocus();
    EXPECT_EQ(prompts.beeps, 2);

    window.dropPaths({QStringLiteral("/p/x.jpg"), QStringLiteral("/p/y.png")});
    window.positionField()->setText(QStringLiteral("1"));
    findButton(&window, "加入图片")->click();
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries the position first, then the paths in row order.
    EXPECT_EQ(inserted[0][0].toInt(), 1);
    EXPECT_EQ(inserted[0][1].toStringList(), (QStringList{QStringLiteral("/p/x.jpg"), QStringLiteral("/p/y.png")}));
}

} // namespace
