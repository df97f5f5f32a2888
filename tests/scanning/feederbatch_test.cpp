/*
 * Tests FeederBatch on FeederRig, whose pipeline saves every handled feeder sheet through
 * SaveRoutine into the save folder and the list. start begins one feeder acquisition. composePdf
 * builds a PDF from the image entries listed since the batch began and reports its path through
 * pdfWritten, which BatchRig collects. finish ends the batch and frees the document. Both
 * composePdf and finish wait, without blocking, through the rig's afterSheets hook until sheets
 * still being encoded are written.
 */
#include "scanning/feederbatch.h"

#include "feederrig.h"

#include "imaging/imageconverter.h"

#include <QFileInfo>
#include <future>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

struct BatchRig : FeederRig {
    FeederControls feederControls;
    // The controls lambda returns the current feederControls by value on each call; saving()
    // supplies the PDF check, the format reset, the save folder and the afterSheets hook.
    FeederBatch batch{{pipeline, prompts, document, list, settings, clock, naming, home.program(),
                       [this] { return feederControls; }, saving()}};
    QStringList pdfs; ///< what "合成PDF" wrote
    BatchRig() {
        feederControls.parameters = parameters;
        QObject::connect(&batch, &FeederBatch::pdfWritten, [this](const QString& path) { pdfs.append(path); });
    }
};

TEST(FeederBatch, SavesEverySheetAndComposesExactlyTheBatchIntoOnePdf) {
    BatchRig rig;
    rig.saveControls.format = 3; // PDF: sheets are saved as JPG instead
    // Entries from before the batch, which the PDF must leave out.
    const QString earlier = rig.home.root() + QStringLiteral("/earlier.jpg");
    ASSERT_TRUE(QImage(200, 300, QImage::Format_RGB32).save(earlier));
    rig.list.append(earlier);
    rig.list.append(rig.home.root() + QStringLiteral("/earlier.pdf"));
    const int widths[] = {400, 440, 480};
    FakeScanner::Outcome sheets;
    for (int w : widths)
        sheets.pages.push_back(FakeScanner::bmpPage(w, 300, Qt::darkGreen));
    rig.scanner.script.push_back(sheets);

    ASSERT_TRUE(rig.batch.start());
    rig.settleSaves();
    // Five entries: the two from before the batch and its three sheets.
    ASSERT_EQ(rig.list.count(), 5) << rig.shown().toStdString();
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString(); // quiet
    // start turned the PDF choice back to format 0 through saving().
    EXPECT_EQ(rig.saveControls.format, 0);
    ASSERT_EQ(rig.scanner.acquisitions.size(), 1u);
    EXPECT_TRUE(rig.scanner.acquisitions[0].feeder);
    EXPECT_TRUE(rig.scanner.acquisitions[0].frame);

    rig.batch.composePdf();
    ASSERT_EQ(rig.pdfs.size(), 1) << rig.shown().toStdString();
    const QString pdf = rig.pdfs[0];
    EXPECT_EQ(QFileInfo(pdf).dir().path(), rig.saveControls.folder);
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("/20240507090807.pdf"))) << pdf.toStdString();
    const auto pages = pdfPageWidths(pdf);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 3u);
    // pdfinfo reports points, and each page must be within 1 point of width / 1.333; for example
    // 400 px comes to about 300 pt.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((*pages)[i], widths[i] / 1.333, 1.0) << i;

    // A second PDF in the same second gets its own name.
    rig.batch.composePdf();
    ASSERT_EQ(rig.pdfs.size(), 2);
    EXPECT_TRUE(rig.pdfs[1].endsWith(QStringLiteral("/20240507090807_2.pdf"))) << rig.pdfs[1].toStdString();
    EXPECT_EQ(rig.list.count(), 5); // the PDFs are not sheets

    rig.batch.finish();
    EXPECT_TRUE(rig.batch.isOver());
    EXPECT_TRUE(rig.document.holder().isEmpty());
}

TEST(FeederBatch, ThePdfAndTheEndWaitForTheSheetsStillBeingEncodedWithoutBlocking) {
    BatchRig rig;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Each sheet's encoding blocks on the shared future for up to 10 seconds, so a failing test
    // cannot hang; every copy of the lambda waits on the same release.
    rig.routine.setPictureEncoder([released](const QImage& image, const QString& target, PictureFormat format, int quality) {
        released.wait_for(std::chrono::seconds(10));
        return convertImage(image, target, format, quality);
    });
    FakeScanner::Outcome sheets;
    for (int w : {400, 440, 480})
        sheets.pages.push_back(FakeScanner::bmpPage(w, 300));
    rig.scanner.script.push_back(sheets);
    ASSERT_TRUE(rig.batch.start());
    rig.settle();
    ASSERT_FALSE(rig.scanner.isBusy());

    // "合成PDF" and "停止" while every sheet is still encoding: both return at once.
    rig.batch.composePdf();
    rig.batch.finish();
    EXPECT_TRUE(rig.pdfs.isEmpty());
    EXPECT_EQ(rig.list.count(), 0);
    EXPECT_FALSE(rig.batch.isOver());
    // While the batch is open, the document names it as holder.
    EXPECT_EQ(rig.document.holder(), QStringLiteral("自动输稿模式"));

    release.set_value();
    rig.settleSaves();
    EXPECT_EQ(rig.list.count(), 3);
    ASSERT_EQ(rig.pdfs.size(), 1) << rig.shown().toStdString();
    const auto pages = pdfPageWidths(rig.pdfs[0]);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 3u); // every sheet of the batch, not those written by the press
    EXPECT_TRUE(rig.batch.isOver());
    EXPECT_TRUE(rig.document.holder().isEmpty());
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString();
}

TEST(FeederBatch, AJamKeepsTheSheetsReadAndIsReportedOnce) {
    BatchRig rig;
    // Two pages arrive before the jam error, and both are still saved.
    rig.scanner.script.push_back({{FakeScanner::bmpPage(400, 300), FakeScanner::bmpPage(400, 300)},
                                  QStringLiteral("扫描仪卡纸，请取出卡住的纸张后重试 (paper jam)")});
    ASSERT_TRUE(rig.batch.start());
    rig.settleSaves();
    EXPECT_EQ(rig.list.count(), 2);
    for (const QString& path : rig.list.allPaths())
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
    EXPECT_EQ(rig.prompts.shown.size(), 1u) << rig.shown().toStdString();
    EXPECT_TRUE(rig.prompts.shown[0].text.contains(QStringLiteral("卡纸")));
    // No file but the two sheets: no half-written page.
    EXPECT_EQ(QDir(rig.saveControls.folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FeederBatch, NothingListedSinceTheMarkIsRefused) {
    BatchRig rig;
    rig.list.append(rig.home.root() + QStringLiteral("/earlier.jpg"));
    // No pages, so after the mark nothing is listed but the PDF appended below, which does not
    // count as a sheet.
    rig.scanner.script.push_back({{}, QStringLiteral("扫描仪中没有文档，请放入文档后重试 (no documents)")});
    rig.batch.start();
    rig.settle();
    rig.list.append(rig.home.root() + QStringLiteral("/saved.PDF"));
    rig.batch.composePdf();
    EXPECT_TRUE(rig.pdfs.isEmpty());
    EXPECT_EQ(rig.prompts.shown.back().text, QStringLiteral("没有找到需要合成的图片,如果扫描时选择PDF模式会导致"));
    EXPECT_EQ(rig.prompts.shown.back().icon, PromptIcon::Error);
}

TEST(FeederBatch, StoppingWhileTheFeederRunsKeepsWhatItHadRead) {
    BatchRig rig;
    // The false keeps the acquisition under way after its page.
    rig.scanner.script.push_back({{FakeScanner::bmpPage(400, 300)}, {}, false}); // still feeding
    ASSERT_TRUE(rig.batch.start());
    rig.batch.finish(); // "停止" before the first sheet was handled
    // The batch holds the page until the scanner has handed over what it read.
    EXPECT_FALSE(rig.batch.isOver());
    EXPECT_FALSE(rig.document.checkFree());
    // Once settled, the page is saved and the deferred finish completes.
    rig.settleSaves();
    EXPECT_FALSE(rig.scanner.isBusy());
    EXPECT_EQ(rig.list.count(), 1) << rig.shown().toStdString();
    EXPECT_TRUE(rig.batch.isOver());
    EXPECT_TRUE(rig.document.checkFree());
}

} // namespace
} // namespace vellumo::test
