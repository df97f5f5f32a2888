/*
 * Covers bringing pictures and PDFs into the save list, by the import menu or by dropping files on
 * the window, and cutting photos out of a page with auto-crop. Each import runs in ImportWorkflow
 * and is awaited through its finished signal. Picture files are listed at their own path, while
 * PDF pages get new files in the save folder. Auto-crop runs on pages built by photosOnBed:
 * several photos become new entries, one replaces the page, none leaves it and tells the user, and
 * the after-scan option crops before the automatic save.
 */
#include "collection/pdfwriter.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "support/mainwindowfixture.h"
#include "support/photosonbed.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

struct ImportWindow : MainWindowFixture {
    /// Saves as PNG unless told otherwise.
    explicit ImportWindow(const QString& extra = QString(), int format = 2) {
        // Set in the body, so after the fixture base is built but before open() creates the
        // window; the destructor body removes it before the base, and with it the window, is torn
        // down.
        qputenv("VELLUMO_TIME_SCALE", "0.01");
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n图片格式=%1\n").arg(format) + extra);
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        devices().refresh()->click();
    }
    ~ImportWindow() { qunsetenv("VELLUMO_TIME_SCALE"); }

    ScanList& list() { return window->saving().list(); }
    // Reads the file behind the entry at index; a null image when it cannot be read.
    QImage listed(int index) {
        const auto picture = Picture::fromFile(list().pathAt(index));
        return picture ? picture->image() : QImage();
    }
    /// Runs an import to its end.
    void waitForImport() {
        QSignalSpy finished(&window->importing(), &ImportWorkflow::finished);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    }
    void importByMenu(const QStringList& files) {
        // The file dialog's answer is queued on the prompt double before the menu item asks for
        // it.
        prompts.filesAnswers.push_back(files);
        // The spy is connected before the trigger, so the import's finished signal cannot be
        // missed.
        QSignalSpy finished(&window->importing(), &ImportWorkflow::finished);
        menus().items().importPictures->trigger();
        ASSERT_TRUE(finished.wait(20000));
    }
    void drop(const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        // The enter event must be accepted for the window to take the drop that follows; both
        // events carry the same URLs.
        QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QSignalSpy finished(&window->importing(), &ImportWorkflow::finished);
        QDropEvent dropped(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        ASSERT_TRUE(finished.wait(20000));
    }
    QString messages() const {
        QStringList texts;
        for (const auto& shown : prompts.shown)
            texts << shown.text;
        return texts.join(QLatin1Char('|'));
    }
};

// Two photos laid on a bed, the second with the body colour (40, 140, 70); expectUpright checks
// each cut against the size and colour given here.
const std::vector<LaidPhoto> kTwoPhotos = {{{330, 300}, {420, 280}, 8}, {{820, 620}, {300, 380}, -21, QColor(40, 140, 70)}};

/// Upright: the red band runs down the left quarter, the body's colour fills the right edge.
void expectUpright(const QImage& cut, const LaidPhoto& photo) {
    // A cut may differ from the laid size by up to 3 pixels each way.
    EXPECT_NEAR(cut.width(), photo.size.width(), 3);
    EXPECT_NEAR(cut.height(), photo.size.height(), 3);
    // Rows from 10 to 10 short of the bottom, every 30: the red band at a tenth of the width, the
    // body colour 8 pixels in from the right edge.
    for (int y = 10; y < cut.height() - 10; y += 30) {
        EXPECT_EQ(QColor(cut.pixel(cut.width() / 10, y)), QColor(200, 30, 30)) << "row " << y;
        EXPECT_EQ(QColor(cut.pixel(cut.width() - 8, y)), photo.colour) << "row " << y;
    }
}

TEST(ImportAndAutoCrop, ImportedPhotosOnAPageAreCutOutUprightIntoNewEntries) {
    ImportWindow w;
    const QString png = w.home.root() + QStringLiteral("/two photos.png");
    const QImage page = photosOnBed(bed(1100, 900, 255, 0), kTwoPhotos);
    ASSERT_TRUE(page.save(png));

    w.importByMenu({png});
    ASSERT_EQ(w.list().count(), 1);
    // The PNG is not copied: its entry is the file itself.
    EXPECT_EQ(w.list().pathAt(0), png) << "a picture file is listed as it is";
    EXPECT_EQ(w.document().currentImage(), page.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(w.document().checkFree().ok());

    w.window->imageTools().action(ImageButton::AutoCrop)->trigger();
    // The page's entry stays first, and the two photos are appended as entries 1 and 2.
    ASSERT_EQ(w.list().count(), 3) << w.messages().toStdString();
    expectUpright(w.listed(1), kTwoPhotos[0]);
    expectUpright(w.listed(2), kTwoPhotos[1]);
    EXPECT_EQ(w.document().currentImage(), w.listed(1)) << "the board shows the first";
    EXPECT_EQ(w.document().rotationBase().base, w.listed(1));

    // One photo on the page: it replaces the page, a new rotation base, and nothing is listed.
    const QImage one = photosOnBed(bed(1100, 900, 255, 0), {kTwoPhotos[1]});
    w.document().replacePage(one);
    w.window->imageTools().action(ImageButton::AutoCrop)->trigger();
    // Still 3: a single photo takes the page's place instead of being listed.
    EXPECT_EQ(w.list().count(), 3);
    expectUpright(w.document().currentImage(), kTwoPhotos[1]);
    EXPECT_EQ(w.document().rotationBase().base, w.document().currentImage());

    // A blank page: nothing found, the page stays, and the user is told.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    w.document().replacePage(blank);
    w.window->imageTools().action(ImageButton::AutoCrop)->trigger();
    EXPECT_EQ(w.document().currentImage(), blank);
    // Only part of the message is compared.
    EXPECT_TRUE(w.prompts.shown.back().text.contains(QStringLiteral("未在图片中找到")));
}

TEST(ImportAndAutoCrop, ADroppedPdfListsEveryPageAndKeepsItsJpegPagesByteForByte) {
    ImportWindow w(QString(), 0);
    const QString folder = w.home.root();
    QImage photo(320, 200, QImage::Format_RGB32);
    photo.fill(QColor(30, 60, 200));
    const QString jpeg = folder + QStringLiteral("/photo.jpg");
    const QString png = folder + QStringLiteral("/drawing.png");
    ASSERT_TRUE(photo.save(jpeg, "JPG"));
    ASSERT_TRUE(photo.save(png, "PNG"));
    const QString pdf = folder + QStringLiteral("/three.pdf");
    ASSERT_EQ(writePdf({jpeg, png, jpeg}, pdf, folder), QString());

    w.drop({pdf});
    ASSERT_EQ(w.list().count(), 3) << w.messages().toStdString();
    QFile original(jpeg);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // Pages 1 and 3 came from the JPEG; their files must equal the original file byte for byte,
    // not be a new encoding.
    for (int i : {0, 2}) {
        QFile saved(w.list().pathAt(i));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), bytes) << "page " << i + 1;
        EXPECT_TRUE(w.list().pathAt(i).startsWith(w.savePanel().folderField()->text()));
    }
    // The PNG page has no JPEG data to keep, so it is rendered.
    EXPECT_EQ(w.listed(1).width(), 1000) << "the PNG page rendered at 300 dpi";
    EXPECT_EQ(w.document().currentImage().size(), QSize(320, 200)) << "the last page is on the board";
}

TEST(ImportAndAutoCrop, OneDialogTakesSeveralFilesWhichAreListedInTheOrderChosen) {
    ImportWindow w(QString(), 0);
    const QString folder = w.home.root();
    QImage wide(300, 120, QImage::Format_RGB32), tall(90, 210, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    tall.fill(QColor(40, 40, 200));
    const QString png = folder + QStringLiteral("/wide.png"), jpeg = folder + QStringLiteral("/tall.jpg");
    ASSERT_TRUE(wide.save(png) && tall.save(jpeg, "JPG"));
    const QString pdf = folder + QStringLiteral("/two.pdf");
    ASSERT_EQ(writePdf({jpeg, jpeg}, pdf, folder), QString());

    // A cancelled dialog starts nothing.
    w.prompts.filesAnswers.push_back({});
    w.menus().items().importPictures->trigger();
    EXPECT_FALSE(w.window->importing().isRunning());
    EXPECT_EQ(w.list().count(), 0);

    w.importByMenu({png, pdf, jpeg});
    EXPECT_EQ(w.prompts.shown.back().kind, QStringLiteral("files"));
    // 1 PNG + 2 PDF pages + 1 JPEG = 4 entries, in the order chosen.
    ASSERT_EQ(w.list().count(), 4) << w.messages().toStdString();
    EXPECT_EQ(w.list().pathAt(0), png);
    EXPECT_EQ(w.listed(1).size(), tall.size()) << "the PDF's pages come after the file before it";
    EXPECT_EQ(w.listed(2).size(), tall.size());
    EXPECT_EQ(w.list().pathAt(3), jpeg);
    EXPECT_EQ(w.document().currentImage().size(), tall.size()) << "the last file's page is on the board";
}

TEST(ImportAndAutoCrop, BadFilesAreSaidInOneMessageAndNothingOfThemIsListed) {
    ImportWindow w;
    const QString folder = w.home.root();
    const QString good = folder + QStringLiteral("/good.png");
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(good));
    const QString broken = folder + QStringLiteral("/broken.pdf");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A PDF header with its first object cut short, so the file cannot be read.
    file.write("%PDF-1.4\n1 0 obj\n<<");
    file.close();
    QDir(folder).mkdir(QStringLiteral("album"));

    // A broken PDF, a folder and one good picture; only the picture can be listed.
    w.drop({broken, folder + QStringLiteral("/album"), good});
    ASSERT_EQ(w.list().count(), 1);
    EXPECT_EQ(w.list().pathAt(0), good);
    const QString said = w.prompts.shown.back().text;
    EXPECT_TRUE(said.contains(QStringLiteral("broken.pdf")) && said.contains(QStringLiteral("album"))) << said.toStdString();
    EXPECT_EQ(w.document().currentImage().size(), QSize(60, 40));
}

TEST(ImportAndAutoCrop, TheOptionCropsEveryPlainScanBeforeItsAutomaticSave) {
    ImportWindow w(QStringLiteral("自动保存=1\n"));
    QAction* option = w.menus().items().autoCropAfterScan;
    EXPECT_FALSE(option->isChecked());
    option->trigger();
    // Triggering the option writes it to the settings file at once.
    EXPECT_TRUE(w.home.settingsText().contains(QStringLiteral("扫描后自动裁切=1")));

    w.scanner.script.push_back({{encodeBmp(photosOnBed(bed(1100, 900, 255, 0), kTwoPhotos))}});
    w.window->pressMainButton(MainButton::PlainScan);
    // Waits until the board is free and something is listed; the short extra wait gives any
    // further save of the board time to show in the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.document().checkFree().ok() && w.list().count() > 0; }, 5000));
    QTest::qWait(50);
    // Two photos give two entries; the scanned page itself is not saved.
    ASSERT_EQ(w.list().count(), 2) << "each photo once, and no third save of the board";
    expectUpright(w.listed(0), kTwoPhotos[0]);
    expectUpright(w.listed(1), kTwoPhotos[1]);

    const LaidPhoto single{{500, 400}, {360, 240}, 4};
    w.scanner.script.push_back({{encodeBmp(photosOnBed(bed(1100, 900, 255, 0), {single}))}});
    w.window->pressMainButton(MainButton::PlainScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.list().count() == 3; }, 5000));
    // A single photo is cut out as well, and saved as the third entry.
    expectUpright(w.listed(2), single);
}

} // namespace
} // namespace vellumo::test
