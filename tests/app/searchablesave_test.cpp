/*
 * Checks PDF saving with text recognition on. While pages are read the document is held by
 * PDF文字识别, a progress dialog shows and the window keeps running; each finished PDF must contain
 * every line of the text page. ReadingWindow puts PDF format and recognition into the settings and
 * preloads the fake scanner with the rendered text page, and pdfs() and folderFile() look at the
 * save folder on disk. The tests cover automatic save, cancelling a manual save, a feeder batch
 * composed into one PDF, and parts cut from a page plus the frames of an imported TIFF.
 */
#include "app/feederworkflow.h"
#include "imaging/bmpcodec.h"
#include "support/handmadefiles.h"
#include "support/mainwindowfixture.h"
#include "support/photosonbed.h"
#include "support/textpage.h"
#include "ui/feederpromptwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// Recognition takes seconds a page under the sanitizers.
constexpr int kReadingTime = 180000;

// ShortWaits must precede MainWindowFixture in the base list so the scaling is in place before the
// window is built. It is removed again only after the fixture is destroyed.
struct ShortWaits {
    ShortWaits() { qputenv("VELLUMO_TIME_SCALE", "0.01"); }
    ~ShortWaits() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

/// A settled window saving PDFs with "PDF文字识别" on; the scanner gives the text page.
struct ReadingWindow : ShortWaits, MainWindowFixture {
    // The text page is queued before open(), so the first scan of every test receives it. 图片格式=3
    // makes every save a PDF file.
    explicit ReadingWindow(const QString& extra) {
        home.writeSettings(
            QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n图片格式=3\nPDF文字识别=1\n") + extra);
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        scanner.script.push_back({{encodeBmp(textPage())}});
        open();
        devices().refresh()->click();
    }
    QStringList pdfs() {
        // Returns only *.pdf names, unsorted and without a path; folderFile joins a name back onto
        // the save folder.
        return QDir(savePanel().folderField()->text()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
    QString folderFile(const QString& name) { return savePanel().folderField()->text() + QLatin1Char('/') + name; }
};

void expectTextPageIn(const QString& pdf) {
    // Both the extracted text and each expected line pass through squeezed, so the two sides are
    // compared in the same form.
    const QString text = squeezed(pdfText(pdf));
    for (const QString& line : kTextPageLines)
        EXPECT_TRUE(text.contains(squeezed(line))) << text.toStdString();
}

TEST(SearchableSave, AScannedPageSavedAsPdfIsReadOffTheUiThreadAndCarriesItsText) {
    ReadingWindow w(QStringLiteral("自动保存=1\n"));
    w.window->pressMainButton(MainButton::PlainScan);
    // The scan is handled and its save under way: the page is held, no file yet, while the
    // window's event loop keeps running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.document().holder() == QStringLiteral("PDF文字识别"); }, 10000));
    EXPECT_TRUE(w.pdfs().isEmpty());
    EXPECT_FALSE(w.document().checkFree().ok());

    // kReadingTime bounds the recognition. Once the file appears, the document must be free again
    // and the list must hold one entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.pdfs().isEmpty(); }, kReadingTime));
    ASSERT_EQ(w.pdfs().size(), 1);
    expectTextPageIn(w.folderFile(w.pdfs()[0]));
    EXPECT_TRUE(w.document().checkFree().ok());
    EXPECT_EQ(w.window->saving().list().count(), 1);
}

TEST(SearchableSave, CancelWhileReadingWritesNoFileSaysSoAndKeepsThePage) {
    ReadingWindow w(QStringLiteral("自动保存=0\n"));
    w.window->pressMainButton(MainButton::PlainScan);
    // With 自动保存=0 the scan only fills the document; the wait ends once the page is there and
    // nothing holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.document().currentImage().isNull() && w.document().checkFree().ok(); },
                                10000));

    w.savePanel().manualSave()->click();
    auto* progress = w.window->findChild<QProgressDialog*>();
    ASSERT_TRUE(progress);
    EXPECT_EQ(w.document().holder(), QStringLiteral("PDF文字识别"));
    QPushButton* cancel = nullptr;
    // The cancel button is found by its 取消 label among the progress dialog's buttons.
    for (QPushButton* button : progress->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("取消"))
            cancel = button;
    ASSERT_TRUE(cancel);
    // Cancelling must release the document at once, keep the page and report that no PDF was
    // saved.
    cancel->click();

    ASSERT_FALSE(w.prompts.shown.empty());
    EXPECT_EQ(w.prompts.shown.back().text, QStringLiteral("已取消，页面没有保存为PDF文件"));
    EXPECT_TRUE(w.document().checkFree().ok());
    EXPECT_FALSE(w.document().currentImage().isNull());
    // The pages read on meanwhile are dropped: nothing is written later either.
    QTest::qWait(3000);
    // Hidden files are listed too, so any file left behind in the folder, hidden or not, fails the
    // check.
    EXPECT_EQ(QDir(w.savePanel().folderField()->text()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(w.window->saving().list().count(), 0);
}

TEST(SearchableSave, TheFeederBatchsComposedPdfCarriesTheSheetsText) {
    ReadingWindow w(QStringLiteral("输稿器模式=1\n"));
    // The modal feeder prompt keeps pressMainButton from returning, so a 50 ms timer drives the
    // prompt from inside that loop. It acts only once the prompt is active, the scanner is idle
    // and at least one sheet is in the list.
    QTimer driver;
    driver.setInterval(50);
    bool composed = false;
    bool readingShown = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<FeederPromptWindow*>(QApplication::activeModalWidget());
        if (!prompt || w.scanner.isBusy() || w.window->saving().list().count() < 1)
            return;
        driver.stop();
        prompt->composeButton()->click();
        // "合成PDF" returned (it waits for the last sheet's save by signal) and the sheets are
        // read over the batch's window.
        readingShown = QTest::qWaitFor([&] { return prompt->findChild<QProgressDialog*>() != nullptr; }, 10000)
            && w.pdfs().isEmpty();
        // The batch is stopped only after the composed PDF exists. Stopping ends the modal loop
        // and lets the checks below run.
        composed = QTest::qWaitFor([&] { return !w.pdfs().isEmpty(); }, kReadingTime);
        prompt->stopButton()->click();
    });
    driver.start();
    // Returns only after the timer's stopButton click closes the batch.
    w.window->pressMainButton(MainButton::FeederBatch);

    EXPECT_TRUE(readingShown);
    ASSERT_TRUE(composed) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(w.pdfs().size(), 1);
    expectTextPageIn(w.folderFile(w.pdfs()[0]));
    EXPECT_TRUE(w.prompts.shown.empty()) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
}

// Parts cut out of a page and frames of an imported file used to be read one by one while the
// window stood still.
TEST(SearchableSave, CutPartsAndImportedFramesAreReadWhileTheWindowRuns) {
    ReadingWindow w(QStringLiteral("自动保存=0\n"));
    // Two placed photos on a 1100 × 900 bed give AutoCrop two parts, read together in one progress
    // dialog whose maximum is 2.
    w.document().replacePage(photosOnBed(bed(1100, 900, 255, 0), {{{330, 300}, {420, 280}, 8},
                                                                  {{820, 620}, {300, 380}, -21}}));
    w.window->imageTools().action(ImageButton::AutoCrop)->trigger();
    auto* reading = w.window->findChild<QProgressDialog*>();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->maximum(), 2) << "both parts in one reading";
    EXPECT_EQ(w.document().holder(), QStringLiteral("PDF文字识别"));
    EXPECT_TRUE(w.pdfs().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pdfs().size() == 2; }, kReadingTime));
    EXPECT_EQ(w.window->saving().list().count(), 2);
    // A short pause lets the hold be released after the last file is written.
    QTest::qWait(100);
    EXPECT_TRUE(w.document().checkFree().ok());

    // Each frame of a TIFF is saved as a PDF once read; the import waits for it, keeping order.
    const QString tiff = w.home.root() + QStringLiteral("/fax.tif");
    QFile file(tiff);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two white frames of different sizes. Each is read and saved as its own PDF, bringing the
    // list to 4, and the last frame, 250 × 400, stays shown.
    file.write(multiFrameTiff({{{300, 200}, Qt::white}, {{250, 400}, Qt::white}}));
    file.close();
    // filesAnswers answers the file-open prompt with the TIFF path.
    w.prompts.filesAnswers.push_back({tiff});
    // The spy is created before the import is triggered, so the finished signal cannot be missed.
    QSignalSpy finished(&w.window->importing(), &ImportWorkflow::finished);
    w.menus().items().importPictures->trigger();
    ASSERT_TRUE(finished.wait(kReadingTime)) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(w.window->saving().list().count(), 4);
    EXPECT_EQ(w.pdfs().size(), 4);
    // No prompt of kind message may appear at any point during the test.
    for (const auto& shown : w.prompts.shown)
        EXPECT_NE(shown.kind, QStringLiteral("message")) << shown.text.toStdString();
    EXPECT_EQ(w.document().currentImage().size(), QSize(250, 400)) << "the last frame is shown";
}

} // namespace
} // namespace vellumo::test
