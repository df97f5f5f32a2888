/*
 * Exercises ComposerWindow over a real ComposerSession. Commands are found by caption, the input
 * and output lists mirror the session, and the parameter windows collect the fixed and maximum
 * sizes that start a composition. Drag and drop, item clicks and double clicks are sent as Qt
 * events or emitted signals. Opened files are recorded by the fixture's shell.
 */
#include "composerfixture.h"

#include "composer/windows/composerwindow.h"
#include "composer/windows/parameterwindow.h"
#include "composer/windows/picturepreviewwindow.h"
#include "support/buttons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vellumo;
using namespace vellumo::test;

namespace {

TEST(ComposerWindow, EveryCommandIsThereByItsCaption) {
    ComposerFixture f;
    ComposerWindow window(f.start());
    // Composition and folder commands are actions looked up by caption; list commands are buttons.
    for (const char* caption : {"添加文件", "添加目录", "长图合成", "宽图合成", "设置目录", "打开目录"})
        EXPECT_NE(window.action(QString::fromUtf8(caption)), nullptr) << caption;
    for (const char* caption : {"上移", "下移", "删除", "全部删除", "全选\\反选"})
        EXPECT_NE(findButton(&window, QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_EQ(window.outputList()->accessibleName(), QStringLiteral("生成文件"));
    // The long and wide windows use the same two boxes with swapped names. Long has a fixed width
    // and a maximum height; wide has a fixed height and a maximum width.
    for (bool wide : {false, true}) {
        ParameterWindow* parameters = window.parameters(wide);
        EXPECT_EQ(parameters->windowTitle(), wide ? QStringLiteral("宽图合成") : QStringLiteral("长图合成"));
        EXPECT_EQ(parameters->fixedBox()->accessibleName(), wide ? QStringLiteral("固定高度") : QStringLiteral("固定宽度"));
        EXPECT_EQ(parameters->maximumBox()->accessibleName(), wide ? QStringLiteral("最大宽度") : QStringLiteral("最大高度"));
        EXPECT_NE(findButton(parameters, QStringLiteral("开始合成")), nullptr);
    }
}

TEST(ComposerWindow, TypedParametersAreClamped) {
    ComposerFixture f;
    ComposerWindow window(f.start());
    QLineEdit* box = window.parameters(false)->fixedBox();
    box->selectAll();
    // The keys are typed one by one, so clamping happens as the text changes: 0 becomes 1, and
    // 40000 ends as 30000.
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("40000"));
    EXPECT_EQ(box->text(), QStringLiteral("30000"));
}

TEST(ComposerWindow, ComposingFromTheWindowListsAndShowsTheOutput) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    ComposerWindow window(session);
    window.show();

    window.action(QStringLiteral("长图合成"))->trigger();
    // With no inputs the parameter window stays hidden and the session's message is shown.
    EXPECT_FALSE(window.parameters(false)->isVisible()); // nothing to compose yet
    EXPECT_EQ(f.messages(), QStringList{"请先添加要合成的图片"});

    session.addDropped({f.picture("1.bmp", solid(300, 200, qRgb(200, 0, 0))), f.pictures + QStringLiteral("/gone.jpg")});
    ASSERT_EQ(window.inputList()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = window.inputList()->topLevelItem(0);
    // Column 0 holds the number, and columns 2 and 3 hold the width and height; the missing
    // picture has no width.
    EXPECT_EQ(first->text(0), QStringLiteral("1"));
    EXPECT_EQ(first->text(2), QStringLiteral("300"));
    EXPECT_EQ(first->text(3), QStringLiteral("200"));
    EXPECT_TRUE(window.inputList()->topLevelItem(1)->text(2).isEmpty());

    // Checking a row in the tree passes straight through to the session.
    first->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(session.inputs().at(0).checked);

    window.action(QStringLiteral("长图合成"))->trigger();
    ParameterWindow* parameters = window.parameters(false);
    ASSERT_TRUE(parameters->isVisible());
    parameters->fixedBox()->setText(QStringLiteral("600"));
    parameters->maximumBox()->setText(QStringLiteral("1000"));
    findButton(parameters, QStringLiteral("开始合成"))->click();

    ASSERT_EQ(window.outputList()->topLevelItemCount(), 1);
    EXPECT_EQ(window.outputList()->topLevelItem(0)->text(1), session.outputs()[0]);
    // 300×200 scaled to width 600 gives the 600×400 preview, scrolled to the top.
    EXPECT_EQ(window.previewPicture()->pixmap().size(), QSize(600, 400));
    EXPECT_EQ(window.previewArea()->verticalScrollBar()->value(), 0);
    // The last message names the picture that was skipped.
    EXPECT_TRUE(f.messages().last().contains(QStringLiteral("gone.jpg")));

    // Double-clicking an output opens that file through the shell.
    emit window.outputList()->itemDoubleClicked(window.outputList()->topLevelItem(0), 1);
    ASSERT_EQ(f.shell.opened.size(), 1u);
    EXPECT_EQ(f.shell.opened[0].toLocalFile(), session.outputs()[0]);
}

TEST(ComposerWindow, ClickingAnInputShowsItsPreviewAndDroppedFilesAreAdded) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    ComposerWindow window(session);
    window.show();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(f.picture("p.png", solid(400, 200, qRgb(1, 2, 3)))),
                     QUrl::fromLocalFile(f.pictures + QStringLiteral("/notes.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // Enter is accepted for the URL list; on drop only the PNG is added, and the .txt file is
    // ignored.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    ASSERT_EQ(session.inputs().count(), 1);

    emit window.inputList()->itemClicked(window.inputList()->topLevelItem(0), 1);
    PicturePreviewWindow* preview = window.picturePreview();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("图片预览"));
    const QLabel* box = preview->findChild<QLabel*>();
    ASSERT_NE(box, nullptr);
    // 400×200 at width 192 gives 192×96, and the window is tall enough to show it.
    EXPECT_EQ(box->pixmap().size(), QSize(192, 96));
    EXPECT_GE(preview->height(), 96);
}

} // namespace
