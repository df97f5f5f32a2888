/*
 * Exercises the PDF compose window against real JPEG pages written into a temporary home: its
 * layout, the strip of page cells, the three previews around the selected page, reordering,
 * removal, adding pictures and generating a PDF. Each page i is a flat picture of kColours[i], so
 * a preview or a strip cell is identified by sampling its middle pixel and comparing it with a
 * tolerance. Prompts are scripted: save-file answers are queued before 生成 is clicked, and every
 * prompt shown is recorded for checking. The accessibility test walks the accessible tree of this
 * window and of the add-pictures window, looking for each caption.
 */
#include "ui/addpictureswindow.h"
#include "ui/pagestripview.h"
#include "ui/pdfcomposewindow.h"
#include "imaging/imageconverter.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"
#include "support/buttons.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::findButton;
using vellumo::test::writeFileBytes;

namespace {

// Four well-separated colours; tests with more pages reuse them as i % 4.
const QColor kColours[] = {QColor(200, 30, 30), QColor(30, 170, 30), QColor(30, 30, 200), QColor(200, 200, 30)};

bool near(QRgb a, const QColor& b) {
    // A tolerance of 40 per channel absorbs JPEG loss and scaling while still telling the four
    // colours apart.
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

/// The colour in the middle of a preview, or nothing when it shows no picture.
std::optional<QRgb> previewColour(const QLabel* preview) {
    const QPixmap shown = preview->pixmap();
    if (shown.isNull())
        return std::nullopt;
    const QImage image = shown.toImage();
    // The centre pixel stays clear of any border around the scaled picture.
    return image.pixel(image.width() / 2, image.height() / 2);
}

/// The colour drawn in the middle of a page's cell on the strip.
QRgb cellColour(PageStripView* strip, int index) {
    // Cells repeat every 98 pixels; x = 98i + 52 and y = 48 sample the middle of cell i, for
    // example x = 248 for cell 2.
    return strip->grab().toImage().pixel(index * 98 + 52, 48);
}

void whenModal(std::function<void(QWidget*)> inside) {
    // The same zero-timer pattern: the lambda runs inside the modal loop that the click which
    // follows starts.
    QTimer::singleShot(0, [inside] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inside(modal);
    });
}

/// Whether a node other than a label carries the name somewhere under `node`.
bool reachable(QAccessibleInterface* node, const QString& name, int depth = 0) {
    // The depth cap of 30 bounds the walk in case the tree is deep or leads back on itself.
    if (!node || depth > 30)
        return false;
    // A label may carry the caption too, so static text is skipped; the name must sit on the
    // control itself.
    if (node->text(QAccessible::Name) == name && node->role() != QAccessible::StaticText)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (reachable(node->child(i), name, depth + 1))
            return true;
    return false;
}

class PdfComposeWindowTest : public ::testing::Test {
protected:
    /// Page i: a JPEG of colour i, portrait.
    QString page(int i) {
        const QString path = m_home.root() + QStringLiteral("/page%1.jpg").arg(i);
        QImage image(300, 420, QImage::Format_RGB32);
        image.fill(kColours[i]);
        // Quality 90 keeps the flat colour close enough for near().
        const auto bytes = encodeJpeg(image, 90);
        EXPECT_TRUE(bytes && writeFileBytes(path, *bytes));
        return path;
    }
    QStringList pages(int n) {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << page(i);
        return paths;
    }

    vellumo::test::TempHome m_home;
    vellumo::test::ScriptedPrompts m_prompts;
};

TEST_F(PdfComposeWindowTest, ThreePagesOpenWithTheFirstSelectedBetweenAnEmptyLeftAndTheSecond) {
    PdfComposeWindow window(pages(3), m_prompts, m_home.program());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("PDF合成"));
    EXPECT_EQ(window.size(), QSize(867, 614));
    EXPECT_EQ(window.preview(PdfComposeWindow::Right)->geometry(), QRect(574, 0, 284, 400));
    EXPECT_EQ(window.preview(PdfComposeWindow::Left)->accessibleName(), QStringLiteral("左图"));
    EXPECT_EQ(window.stripScroll()->geometry(), QRect(0, 523, 856, 16));
    EXPECT_EQ(window.pages().selected(), 0);
    EXPECT_EQ(window.strip()->selected(), 0);
    // With the first page selected nothing lies to its left, so the left preview holds no pixmap.
    EXPECT_FALSE(previewColour(window.preview(PdfComposeWindow::Left)));
    const auto centre = previewColour(window.preview(PdfComposeWindow::Centre));
    const auto right = previewColour(window.preview(PdfComposeWindow::Right));
    ASSERT_TRUE(centre && right);
    EXPECT_TRUE(near(*centre, kColours[0]));
    EXPECT_TRUE(near(*right, kColours[1]));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(cellColour(window.strip(), i), kColours[i])) << i;
    EXPECT_EQ(window.strip()->pageCount(), 3);
}

TEST_F(PdfComposeWindowTest, EveryControlOfBothWindowsIsReachableByItsCaption) {
    PdfComposeWindow window(pages(1), m_prompts, m_home.program());
    window.show();
    for (const char* caption : {"左移", "右移", "移除", "添加", "生成", "页面缩略图", "缩略图滚动条"})
        EXPECT_TRUE(reachable(QAccessible::queryAccessibleInterface(&window), QString::fromUtf8(caption))) << caption;
    AddPicturesWindow adding(m_prompts, [] { return 1; });
    adding.show();
    for (const char* caption : {"选择图片", "移除图片", "上移图片", "下移图片", "加入图片", "插入位置", "序号", "地址"})
        EXPECT_TRUE(reachable(QAccessible::queryAccessibleInterface(&adding), QString::fromUtf8(caption))) << caption;
}

TEST_F(PdfComposeWindowTest, ButtonsAndClicksReorderTheStripAndPreviews) {
    const QStringList files = pages(3);
    PdfComposeWindow window(files, m_prompts, m_home.program());
    findButton(&window, "左移")->click(); // on the first page: nothing
    EXPECT_EQ(window.pages().pages(), files);

    // x = 2 × 98 + 50 = 246 lands inside cell 2.
    QTest::mouseClick(window.strip(), Qt::LeftButton, {}, QPoint(2 * 98 + 50, 50));
    EXPECT_EQ(window.pages().selected(), 2);
    // The last page has no right neighbour, so the right preview is empty.
    EXPECT_FALSE(previewColour(window.preview(PdfComposeWindow::Right)));
    findButton(&window, "右移")->click(); // on the last page: nothing
    EXPECT_EQ(window.pages().pages(), files);

    findButton(&window, "左移")->click();
    // Moving page 2 left swaps it with page 1 and the selection follows it to index 1; the
    // previews then show its neighbours, colours 0 and 1.
    EXPECT_EQ(window.pages().pages(), (QStringList{files[0], files[2], files[1]}));
    EXPECT_EQ(window.strip()->selected(), 1);
    EXPECT_TRUE(near(cellColour(window.strip(), 1), kColours[2]));
    EXPECT_TRUE(near(*previewColour(window.preview(PdfComposeWindow::Left)), kColours[0]));
    EXPECT_TRUE(near(*previewColour(window.preview(PdfComposeWindow::Right)), kColours[1]));

    // A click between two cells selects nothing new.
    QTest::mouseClick(window.strip(), Qt::LeftButton, {}, QPoint(100, 50));
    // x = 100 lies just past the 98-pixel step, in the gap before cell 1, so the selection stays
    // at 1.
    EXPECT_EQ(window.pages().selected(), 1);
}

TEST_F(PdfComposeWindowTest, RemovingTheOnlyPageEmptiesEverythingAndGeneratesAnEmptyPdf) {
    PdfComposeWindow window(pages(1), m_prompts, m_home.program());
    findButton(&window, "移除")->click();
    EXPECT_EQ(window.pages().count(), 0);
    EXPECT_EQ(window.strip()->pageCount(), 0);
    // selected() is empty once no pages are left.
    EXPECT_FALSE(window.strip()->selected());
    for (auto which : {PdfComposeWindow::Left, PdfComposeWindow::Centre, PdfComposeWindow::Right})
        EXPECT_FALSE(previewColour(window.preview(which)));

    const QString pdf = m_home.root() + QStringLiteral("/empty.pdf");
    m_prompts.saveFileAnswers.push_back(pdf);
    findButton(&window, "生成")->click();
    ASSERT_EQ(m_prompts.shown.size(), 2u);
    EXPECT_EQ(m_prompts.shown[0].kind, QStringLiteral("savefile"));
    // The save dialog is asked for with this filter text, and an information message naming the
    // file follows it.
    EXPECT_EQ(m_prompts.shown[0].text, QStringLiteral("PDF文件 (*.pdf)"));
    EXPECT_EQ(m_prompts.shown[1].icon, PromptIcon::Information);
    EXPECT_TRUE(m_prompts.shown[1].text.contains(pdf));
    // "/Count 0" in the page tree means the written PDF has no pages.
    EXPECT_TRUE(fileBytes(pdf).contains("/Count 0"));
}

TEST_F(PdfComposeWindowTest, AMissingPageShowsAnEmptyFrameAndIsReportedWhenGenerating) {
    const QString missing = m_home.root() + QStringLiteral("/gone.jpg");
    PdfComposeWindow window({page(0), missing, page(2)}, m_prompts, m_home.program());
    // A file that cannot be read still gets a cell, drawn plain white.
    EXPECT_EQ(cellColour(window.strip(), 1), qRgb(255, 255, 255));
    QTest::mouseClick(window.strip(), Qt::LeftButton, {}, QPoint(98 + 50, 50)); // still selectable
    EXPECT_EQ(window.pages().selected(), 1);
    EXPECT_FALSE(previewColour(window.preview(PdfComposeWindow::Centre)));

    const QString pdf = m_home.root() + QStringLiteral("/two.pdf");
    m_prompts.saveFileAnswers.push_back(pdf);
    findButton(&window, "生成")->click();
    EXPECT_EQ(m_prompts.shown.back().icon, PromptIcon::Error);
    EXPECT_TRUE(m_prompts.shown.back().text.contains(missing));
    // The two readable pages are still written, and the missing one is named in an error.
    EXPECT_TRUE(fileBytes(pdf).contains("/Count 2"));

    // Cancelling the save dialog writes nothing and says nothing.
    const size_t shown = m_prompts.shown.size();
    // No save answer is left in the queue, which this test treats as a cancelled save; the one new
    // record is that request.
    findButton(&window, "生成")->click();
    EXPECT_EQ(m_prompts.shown.size(), shown + 1);
}

TEST_F(PdfComposeWindowTest, ManyPagesScrollTheStrip) {
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << page(i % 4);
    PdfComposeWindow window(files, m_prompts, m_home.program());
    // Twelve cells of 98 pixels plus 6 give a 1182-wide strip; with an 856-wide scroll bar the
    // maximum is 1182 − 856 = 326.
    EXPECT_EQ(window.strip()->width(), 12 * 98 + 6);
    EXPECT_EQ(window.stripScroll()->maximum(), 12 * 98 + 6 - 856);
    window.stripScroll()->setValue(150);
    // The scroll value moves the strip left by the same amount.
    EXPECT_EQ(window.strip()->x(), -150);
    window.show(); // a hidden window gets its resize event only when shown
    window.resize(967, 614);
    // The scroll bar stays 11 pixels narrower than the window, 967 − 11 = 956, so the maximum
    // falls to 226.
    EXPECT_EQ(window.stripScroll()->width(), 956);
    EXPECT_EQ(window.stripScroll()->maximum(), 12 * 98 + 6 - 956);

    QTest::mouseClick(window.strip(), Qt::LeftButton, {}, QPoint(11 * 98 + 50, 50));
    findButton(&window, "移除")->click();
    // Removing the last cell shrinks the strip to 1084 pixels and the maximum to 128, and the
    // selection falls back to the new last page, index 10.
    EXPECT_EQ(window.stripScroll()->maximum(), 11 * 98 + 6 - 956);
    EXPECT_EQ(window.pages().selected(), 10);
}

TEST_F(PdfComposeWindowTest, AddedPicturesBecomePagesAtTheInsertPosition) {
    const QStringList files = pages(2);
    const QString x = page(2), y = page(3);
    PdfComposeWindow window(files, m_prompts, m_home.program());
    whenModal([&](QWidget* modal) {
        auto* adding = qobject_cast<AddPicturesWindow*>(modal);
        ASSERT_NE(adding, nullptr);
        adding->dropPaths({x, y});
        // Position "1" inserts before the first page, so x and y become pages 0 and 1.
        adding->positionField()->setText(QStringLiteral("1"));
        findButton(adding, "加入图片")->click();
        adding->close();
    });
    findButton(&window, "添加")->click();
    EXPECT_EQ(window.pages().pages(), (QStringList{x, y, files[0], files[1]}));
    // The page that was selected, files[0], moves from index 0 to 2 and stays selected.
    EXPECT_EQ(window.pages().selected(), 2);
    EXPECT_TRUE(near(cellColour(window.strip(), 0), kColours[2]));
    EXPECT_TRUE(near(cellColour(window.strip(), 1), kColours[3]));
    EXPECT_EQ(window.strip()->selected(), 2);
}

} // namespace
