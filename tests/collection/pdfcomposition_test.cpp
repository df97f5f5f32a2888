/*
 * Exercises the page list behind the PDF export and the helpers around it. PdfComposition keeps an
 * ordered list of picture paths with one selected page and left, centre and right previews.
 * pagestrip turns page indices into pixel geometry for the thumbnail strip. AddPicturesList
 * filters dropped paths and moves ticked rows, and clampInsertPosition turns typed text into a
 * 1-based insert slot. The PdfGeneration fixture passes a composition's order to generatePdf and
 * reads the file back with the external pdfinfo tool, so those tests need it installed.
 */
#include "collection/addpictureslist.h"
#include "collection/pagestrip.h"
#include "collection/pdfcomposition.h"
#include "imaging/imageconverter.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::writeFileBytes;

namespace {

// Shared three-page list; each PdfComposition test builds a fresh composition from it, so no case
// sees another case's moves.
const QStringList kThree = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};

TEST(PdfComposition, OpensWithTheFirstPageSelectedAndNoLeftPreview) {
    const PdfComposition pages(kThree);
    EXPECT_EQ(pages.pages(), kThree);
    EXPECT_EQ(pages.selected(), 0);
    const PreviewPaths shown = pages.previews();
    EXPECT_EQ(shown.left, QString());
    EXPECT_EQ(shown.centre, QStringLiteral("a.jpg"));
    EXPECT_EQ(shown.right, QStringLiteral("b.jpg"));

    // With no pages, selected() holds no value at all, unlike the 0 above, and the centre preview
    // is empty.
    const PdfComposition none{QStringList()};
    EXPECT_FALSE(none.selected());
    EXPECT_EQ(none.previews().centre, QString());
}

TEST(PdfComposition, MovesKeepTheSelectedPageAndStopAtTheEnds) {
    struct Case {
        int selected;
        bool left;
        bool changes;
        QStringList pages;
        int selectedAfter;
    };
    // Each row gives the start index, the direction, whether the order changes, the resulting
    // order and the new index. The first two rows are the ends, where the move returns false and
    // nothing changes. The others show the selection following the moved page: b at 1 moved left
    // becomes index 0.
    const Case cases[] = {
        {0, true, false, kThree, 0},
        {2, false, false, kThree, 2},
        {1, true, true, {QStringLiteral("b.jpg"), QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}, 0},
        {1, false, true, {QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("b.jpg")}, 2},
        {2, true, true, {QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("b.jpg")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.selected << (c.left ? " left" : " right"));
        PdfComposition pages(kThree);
        ASSERT_TRUE(pages.select(c.selected));
        EXPECT_EQ(c.left ? pages.moveLeft() : pages.moveRight(), c.changes);
        EXPECT_EQ(pages.pages(), c.pages);
        EXPECT_EQ(pages.selected(), c.selectedAfter);
    }
}

TEST(PdfComposition, RemovingSelectsTheSuccessorThenTheLastThenNothing) {
    PdfComposition pages(kThree);
    // Index 3 is one past the last of three pages and is refused.
    EXPECT_FALSE(pages.select(3));
    ASSERT_TRUE(pages.select(1));
    ASSERT_TRUE(pages.remove());
    EXPECT_EQ(pages.pages(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    EXPECT_EQ(pages.selected(), 1); // c moved into the place of b
    ASSERT_TRUE(pages.remove());
    EXPECT_EQ(pages.selected(), 0); // past the end: the new last page
    ASSERT_TRUE(pages.remove());
    // After the last removal the list is empty and the selection is cleared, so every later call
    // on it returns false.
    EXPECT_EQ(pages.count(), 0);
    EXPECT_FALSE(pages.selected());
    const PreviewPaths shown = pages.previews();
    EXPECT_TRUE(shown.left.isEmpty() && shown.centre.isEmpty() && shown.right.isEmpty());
    EXPECT_FALSE(pages.remove());
    EXPECT_FALSE(pages.moveLeft());
    EXPECT_FALSE(pages.moveRight());
}

TEST(PdfComposition, InsertedRowsKeepTheirOrderAtAClampedPosition) {
    const QStringList rows = {QStringLiteral("x.png"), QStringLiteral("y.bmp")};
    struct Case {
        int position;
        QStringList pages;
        int selectedAfter; // a.jpg stays selected
    };
    const QString a = QStringLiteral("a.jpg"), b = QStringLiteral("b.jpg"), c = QStringLiteral("c.jpg");
    const QString x = rows[0], y = rows[1];
    // position is 1-based and clamped into 1..count+1, so 0 acts as 1 and 9 acts as 4, the slot
    // after c. x stays before y, and a's index shifts by the two rows only when they land before
    // it: position 1 moves a from 0 to 2.
    const Case cases[] = {
        {1, {x, y, a, b, c}, 2},
        {0, {x, y, a, b, c}, 2},
        {2, {a, x, y, b, c}, 0},
        {4, {a, b, c, x, y}, 0},
        {9, {a, b, c, x, y}, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.position);
        PdfComposition pages(kThree);
        pages.insert(t.position, rows);
        EXPECT_EQ(pages.pages(), t.pages);
        EXPECT_EQ(pages.selected(), t.selectedAfter);
    }
}

TEST(PageStrip, CellsThumbnailsAndMarkerFollowThePagePosition) {
    // thumbnailSize fits the picture into a 90 × 90 box, keeping its aspect and truncating: 2480 ×
    // 3508 gives 90 × 2480 / 3508 = 63.6, so 63 × 90. Small pictures are enlarged (45 × 30 to 90 ×
    // 60), no side drops below 1, and 0 × 0 gives an invalid QSize.
    EXPECT_EQ(pagestrip::thumbnailSize({2480, 3508}), QSize(63, 90));
    EXPECT_EQ(pagestrip::thumbnailSize({3508, 2480}), QSize(90, 63));
    EXPECT_EQ(pagestrip::thumbnailSize({45, 30}), QSize(90, 60));
    EXPECT_EQ(pagestrip::thumbnailSize({1, 5000}), QSize(1, 90));
    EXPECT_EQ(pagestrip::thumbnailSize({0, 0}), QSize());

    // Cells repeat every 98 pixels: thumbnails 0 and 2 of width 63 sit at x 21 and 217, which are
    // 196 apart. Cell 0's frame therefore runs from x 6 to 98, and numberCentre(0) = 52 is its
    // middle. The marker sits one pixel up and left of the frame.
    EXPECT_EQ(pagestrip::cellFrame(1), QRect(QPoint(104, 3), QPoint(196, 95)));
    EXPECT_EQ(pagestrip::thumbnailPosition(0, {63, 90}), QPoint(21, 4));
    EXPECT_EQ(pagestrip::thumbnailPosition(2, {63, 90}), QPoint(217, 4));
    EXPECT_EQ(pagestrip::thumbnailPosition(1, {90, 63}), QPoint(106, 4));
    EXPECT_EQ(pagestrip::markerPosition(1), QPoint(103, 2));
    EXPECT_EQ(pagestrip::numberCentre(0), 52);

    // The strip is 98 pixels per page plus 6, but never narrower than the view. Three pages need
    // 300 and get the view's 856, with nothing to scroll. Ten pages need 986, so the scroll
    // maximum is 986 − 856 = 130.
    EXPECT_EQ(pagestrip::stripWidth(3, 856), 856);
    EXPECT_EQ(pagestrip::scrollMaximum(3, 856), 0);
    EXPECT_EQ(pagestrip::stripWidth(10, 856), 986);
    EXPECT_EQ(pagestrip::scrollMaximum(10, 856), 130);

    struct Hit {
        QPoint at;
        std::optional<int> page;
    };
    // Points inside a cell frame give that page, the frame's far corner included. The gap between
    // frames (x 100), the space after the third cell (x 300), the area below the frames (y 100)
    // and a negative x give no page.
    const Hit hits[] = {{{10, 10}, 0}, {{196, 95}, 1}, {{100, 50}, std::nullopt}, {{300, 50}, std::nullopt},
                        {{50, 100}, std::nullopt}, {{-3, 50}, std::nullopt}};
    for (const Hit& h : hits)
        EXPECT_EQ(pagestrip::pageAt(h.at, 3), h.page) << h.at.x() << "," << h.at.y();
}

TEST(AddPicturesList, DropsArePicturesByTheirLastFourCharacters) {
    vellumo::test::TempHome home;
    const QString folder = home.root() + QStringLiteral("/scans.jpg");
    ASSERT_TRUE(QDir().mkpath(folder));
    AddPicturesList list;
    // Only the last four characters decide, ignoring case, so .JPG, .Png and .bmp pass. b.jpeg
    // ends in "jpeg", /p/jpg ends in "/jpg" and .gif is not accepted. The folder named scans.jpg
    // is refused although its name ends in .jpg.
    const int accepted = list.appendDropped({QStringLiteral("/p/a.JPG"), QStringLiteral("/p/b.jpeg"), QStringLiteral("/p/c.Png"),
                                             folder, QStringLiteral("/p/d.bmp"), QStringLiteral("/p/e.gif"),
                                             QStringLiteral("/p/jpg")});
    EXPECT_EQ(accepted, 3);
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("/p/a.JPG"), QStringLiteral("/p/c.Png"), QStringLiteral("/p/d.bmp")}));
    // The file dialog's choice is taken as it is.
    list.append(QStringLiteral("/p/f.jpeg"));
    EXPECT_EQ(list.count(), 4);
}

TEST(AddPicturesList, RowsMoveWithTheirTicksAndTickedRowsGo) {
    AddPicturesList list;
    for (const char* name : {"a", "b", "c", "d"})
        list.append(QString::fromLatin1(name));
    // moveUp on the first row and moveDown on the last return false and change nothing.
    list.select(0);
    EXPECT_FALSE(list.moveUp());
    list.select(3);
    EXPECT_FALSE(list.moveDown());
    list.select(1);
    // The tick set on b travels with the row when it moves, as rows()[0].ticked shows after the
    // swap.
    list.setTicked(1, true);
    EXPECT_TRUE(list.moveUp());
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(list.selected(), 0);
    EXPECT_TRUE(list.rows()[0].ticked);
    EXPECT_TRUE(list.moveDown());
    EXPECT_EQ(list.selected(), 1);

    // Ticks are now on b, back at index 1 after moveDown, and on d, while c at index 2 is
    // selected.
    list.setTicked(3, true);
    list.select(2);
    list.removeTicked(); // b and d
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(list.selected(), 1); // still c
    // Removing a ticked row that is also selected leaves no selection rather than picking a
    // neighbour.
    list.select(0);
    list.setTicked(0, true);
    list.removeTicked();
    EXPECT_FALSE(list.selected());
}

TEST(AddPicturesList, InsertPositionIsBroughtIntoThePages) {
    struct Case {
        const char* text;
        int value;
        bool corrected;
    };
    // Text is parsed with surrounding spaces ignored, then kept inside 1..count+1 for three pages.
    // Out-of-range, unparsable or empty text is replaced and flagged as corrected: too small or
    // not a number gives 1, and too large gives 4, even beyond int range.
    const Case cases[] = {{"1", 1, false}, {" 2 ", 2, false}, {"4", 4, false}, {"0", 1, true}, {"-5", 1, true},
                          {"5", 4, true}, {"abc", 1, true}, {"", 1, true}, {"99999999999", 4, true}};
    for (const Case& c : cases) {
        const InsertPosition position = clampInsertPosition(QString::fromLatin1(c.text), 3);
        EXPECT_EQ(position.value, c.value) << c.text;
        EXPECT_EQ(position.corrected, c.corrected) << c.text;
    }
}

// Smooth gradient with a fixed blue, so the JPEG encoder gets real content; x * 255 / w stays
// within 0..254 because x < w.
QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    return image;
}

/// Page sizes in points, in page order, as pdfinfo reads them.
std::vector<QSizeF> pdfPageSizes(const QString& pdf) {
    // Asks pdfinfo for pages 1 to 99 and collects one size per "Page N size: W x H pts" line, so
    // pages past 99 are never listed. A run that does not finish records a failure and yields
    // whatever sizes were printed.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    std::vector<QSizeF> pages;
    for (auto it = size.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return pages;
}

class PdfGeneration : public ::testing::Test {
protected:
    // Every PdfGeneration test reads its result with pdfinfo, so a missing tool fails in SetUp
    // instead of producing empty size lists.
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            << "pdfinfo is missing: scripts/install-deps.sh --test installs poppler-utils";
    }
    // Writes a gradient JPEG at quality 85 into the temporary home. An encode or write failure is
    // recorded, but the path is still returned.
    QString jpeg(const char* name, int w, int h) {
        const QString path = m_home.root() + QLatin1Char('/') + QString::fromLatin1(name);
        const auto bytes = encodeJpeg(gradient(w, h), 85);
        EXPECT_TRUE(bytes && writeFileBytes(path, *bytes));
        return path;
    }
    vellumo::test::TempHome m_home;
    // Built from m_home, which is declared first and therefore constructed first.
    QString m_pdf = m_home.root() + QStringLiteral("/out.pdf");
};

TEST_F(PdfGeneration, ThePdfHoldsThePagesInTheShownOrderWithTheirJpegBytes) {
    const QStringList files = {jpeg("a.jpg", 400, 300), jpeg("b.jpg", 200, 500), jpeg("c.jpg", 120, 120)};
    PdfComposition pages(files);
    ASSERT_TRUE(pages.select(2));
    ASSERT_TRUE(pages.moveLeft());
    ASSERT_TRUE(pages.moveLeft()); // c, a, b
    // generatePdf takes the composition's current order, and on success its notice names the
    // written file.
    const PdfNotice notice = generatePdf(pages.pages(), m_pdf, m_home.program());
    EXPECT_FALSE(notice.failed);
    EXPECT_TRUE(notice.text.contains(m_pdf));

    const std::vector<QSizeF> sizes = pdfPageSizes(m_pdf);
    ASSERT_EQ(sizes.size(), 3u);
    // Page sizes are pixels / 1.333 in points (96 dots per inch): 120 pixels give about 90.02
    // points, matched to within 0.011.
    const QSize expected[] = {{120, 120}, {400, 300}, {200, 500}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sizes[size_t(i)].width(), expected[i].width() / 1.333, 0.011) << "page " << i + 1;
        EXPECT_NEAR(sizes[size_t(i)].height(), expected[i].height() / 1.333, 0.011) << "page " << i + 1;
    }
    // Each JPEG's file bytes must appear unchanged inside the PDF, so the pictures are embedded
    // rather than re-encoded.
    const QByteArray document = fileBytes(m_pdf);
    for (const QString& file : files)
        EXPECT_TRUE(document.contains(fileBytes(file))) << file.toStdString();
}

TEST_F(PdfGeneration, AnUnreadablePageIsReportedAndTheOthersAreWritten) {
    const QString missing = m_home.root() + QStringLiteral("/gone.jpg");
    const QString text = m_home.root() + QStringLiteral("/note.png");
    // A .png name holding plain text sits beside a path that does not exist. Both get the same
    // error line, while the JPEG still becomes the one page.
    ASSERT_TRUE(writeFileBytes(text, "no picture here"));
    const PdfNotice notice = generatePdf({jpeg("a.jpg", 400, 300), missing, text}, m_pdf, m_home.program());
    EXPECT_TRUE(notice.failed);
    EXPECT_TRUE(notice.text.contains(missing + QStringLiteral("  错误信息：文件错误 0x03")));
    EXPECT_TRUE(notice.text.contains(text + QStringLiteral("  错误信息：文件错误 0x03")));
    // The notice carries no carriage return, even though it spans several error lines.
    EXPECT_FALSE(notice.text.contains(QLatin1Char('\r')));
    EXPECT_EQ(pdfPageSizes(m_pdf).size(), 1u);
}

TEST_F(PdfGeneration, NoPagesGiveAnEmptyPdf) {
    // An empty page list still writes a PDF that starts with the %PDF- header and whose page tree
    // counts 0 pages.
    const PdfNotice notice = generatePdf({}, m_pdf, m_home.program());
    EXPECT_FALSE(notice.failed);
    const QByteArray document = fileBytes(m_pdf);
    EXPECT_TRUE(document.startsWith("%PDF-"));
    EXPECT_TRUE(document.contains("/Count 0"));
}

} // namespace
