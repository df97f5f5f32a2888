/*
 * Checks background correction at three levels. At the lowest, whitenAgainstBackground turns a
 * pixel white when it is close to the matching background pixel or to white. Next,
 * backgroundDataFile names the stored data after the device and resolution text. At the top,
 * BackgroundCalibration is plugged into the scanning pipeline's backgroundCorrection hook through
 * CorrectingRig. A scripted page is captured and stored as background data, later overlay scans
 * are corrected against it, and each failure shows a single error prompt and leaves the page as
 * scanned, with the pipeline no longer running.
 */
#include "scanning/backgroundcalibration.h"

#include "imaging/bmpcodec.h"
#include "scanningrig.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// Exact prompt texts. The error tests count them with equality, so any change in wording has to be
// made here as well.
const QString kSizeDiffers = QStringLiteral("错误：0x001\r\n获取背景错误,请重新获取");
const QString kUnloadable = QStringLiteral("错误：0x002\r\n背景数据载入失败,请重新获取");
const QString kCaptureFailed = QStringLiteral("错误：0x003\r\n获取背景错误");
const QString kOffer = QStringLiteral(
    "此扫描仪未获取背景数据,如果需要获取数据,请取出扫描仪内的文件并清洁好扫描仪,然后点击 确定");

// Returns a 32-bit RGB image of one colour. It serves both for pages and for background captures.
QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(BackgroundTest, WhitensPixelsMatchingTheBackgroundOrNearWhite) {
    struct Case {
        const char* name;
        QRgb pixel, background;
        int backgroundTolerance, colourTolerance;
        bool whitened;
    };
    // Closeness is the sum of the absolute channel differences. For the first rows that is
    // |200−210|+|200−205|+|190−200| = 25, which whitens at tolerance 40 or 25 but not at 24. Near
    // white uses the same sum against 255: (250,250,250) is 15 away and whitens at 15, while
    // (250,250,249) is 16 away and does not. A negative tolerance whitens nothing, not even an
    // exact match.
    const Case cases[] = {
        {"sum 25 within 40", qRgb(200, 200, 190), qRgb(210, 205, 200), 40, 0, true},
        {"sum 25 beyond 24", qRgb(200, 200, 190), qRgb(210, 205, 200), 24, 0, false},
        {"sum 25 exactly", qRgb(200, 200, 190), qRgb(210, 205, 200), 25, 0, true},
        {"equal at tolerance 0", qRgb(90, 60, 30), qRgb(90, 60, 30), 0, 0, true},
        {"near white by colour tolerance", qRgb(250, 250, 250), qRgb(0, 0, 0), 0, 15, true},
        {"near white beyond colour tolerance", qRgb(250, 250, 249), qRgb(0, 0, 0), 0, 15, false},
        {"dark ink on a light background", qRgb(20, 20, 20), qRgb(235, 235, 230), 100, 30, false},
        {"negative tolerance whitens nothing", qRgb(90, 60, 30), qRgb(90, 60, 30), -5, 0, false},
    };
    for (const Case& c : cases)
        for (const bool shared : {false, true}) {
            // Eleven pixels: eight go through the grouped path, three through the single one.
            QImage page = filled(11, 2, c.pixel);
            // Holds the same image data as page, so the pass has to write into a copy of its own;
            // the check below confirms holder still has the original pixel.
            const QImage holder = shared ? page : QImage(); // a page shared with another holder
            whitenAgainstBackground(page, filled(11, 2, c.background), c.backgroundTolerance, c.colourTolerance);
            const QRgb expected = c.whitened ? qRgb(255, 255, 255) : c.pixel;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 11; ++x)
                    ASSERT_EQ(page.pixel(x, y), expected) << c.name << " at " << x << (shared ? ", shared" : "");
            if (shared) {
                EXPECT_EQ(holder.pixel(0, 0), c.pixel) << c.name; // the other holder keeps its page
            }
        }
}

TEST(BackgroundDataFile, IsNamedAfterDeviceAndResolutionTextMadeSafe) {
    struct Case { const char* device; const char* resolution; const char* name; };
    // The name is device, '&', resolution text and '.db' under the given folder. Only '/' becomes
    // '_'; spaces, parentheses, ':' and '*' stay. The resolution text is kept as typed, so "0300"
    // and "300" name different files, and "../../etc" becomes ".._.._etc", a single name inside
    // the folder.
    for (const Case& c : {Case{"Noname frontend-tester", "300", "/p/Noname frontend-tester&300.db"},
                          Case{"Noname frontend-tester", "0300", "/p/Noname frontend-tester&0300.db"},
                          Case{"Noname frontend-tester (test:0)", "150", "/p/Noname frontend-tester (test:0)&150.db"},
                          Case{"HP/Scan:Jet*5", "200", "/p/HP_Scan:Jet*5&200.db"},
                          Case{"../../etc", "1/2", "/p/.._.._etc&1_2.db"}})
        EXPECT_EQ(backgroundDataFile(QStringLiteral("/p"), QString::fromUtf8(c.device), QString::fromUtf8(c.resolution)),
                  QString::fromUtf8(c.name));
}

/// A rig whose clean-up pass corrects against background data.
struct CorrectingRig : ScanningRig {
    // Built from the rig's own prompts, pump, pipeline, document and program home. It reads the
    // scan parameters through a lambda, so it always sees their current values.
    BackgroundCalibration calibration{
        {prompts, pump, pipeline, document, home.program(), [this] { return parameters; }, {}}};
    CorrectingRig() {
        // Overlay onto a blank board with white as the transparent colour. correctedScan reads the
        // corrected page back from that board.
        controls.overlay = true;
        controls.transparentColour = 0xFFFFFF;
        // Sends every page the pipeline processes through the calibration, with the controls in
        // force at that moment.
        pipeline.hooks().backgroundCorrection = [this](const QImage& page, const PipelineControls& now,
                                                       const ProgressReport& progress) {
            return calibration.correct(page, now, progress);
        };
    }
    // Derived from the current controls, so changing resolutionText or similar controls points at
    // another data file.
    QString dataFile() const { return calibration.dataFile(controls); }
    /// Captures background data from one scripted page.
    void captureBackground(const QImage& background) {
        scanner.script.push_back({{encodeBmp(background)}});
        // Only starts the capture. settle() lets it run to the end, after which the data file has
        // to exist.
        ASSERT_TRUE(calibration.getBackgroundData());
        settle();
        ASSERT_TRUE(QFile::exists(dataFile())) << shown().toStdString();
    }
    /// An overlay scan of the page onto a blank board with correction on; what the board shows.
    QImage correctedScan(const QImage& page) {
        // Cleared first so currentImage shows only this scan and nothing left from an earlier one.
        document.clearBoard();
        controls.backgroundCorrection = true;
        scanner.script.push_back({{encodeBmp(page)}});
        EXPECT_TRUE(pipeline.scan(parameters, false, Purpose::Plain));
        settle();
        return document.currentImage();
    }
};

/// A grey page with a dark mark in its middle.
QImage markedPage(int width, int height, QRgb ground) {
    QImage page = filled(width, height, ground);
    // The mark colour (10,20,30) is far from every background used here and from white, so
    // correction must never whiten it.
    QPainter(&page).fillRect(width / 4, height / 4, width / 2, height / 2, QColor(10, 20, 30));
    return page;
}

TEST(BackgroundCapture, AStreakOnTheGlassIsPointedOutAndTheDataStillStored) {
    CorrectingRig rig;
    rig.controls.resolution = 300;
    QImage bed = filled(600, 400, qRgb(240, 240, 240));
    // A two-pixel column at x=118–119. At 300 dpi, 119 px × 25.4 / 300 ≈ 10.08 mm, which the
    // message rounds to 10.1.
    QPainter(&bed).fillRect(118, 0, 2, 400, QColor(200, 200, 200)); // its middle at 119 px: 10.08 mm
    rig.captureBackground(bed);
    EXPECT_TRUE(rig.shown().contains(QStringLiteral("扫描玻璃可能有污渍，位置：距左边缘 10.1 毫米")))
        << rig.shown().toStdString();

    CorrectingRig clean;
    clean.captureBackground(filled(600, 400, qRgb(240, 240, 240)));
    EXPECT_FALSE(clean.shown().contains(QStringLiteral("污渍")));
}

TEST(BackgroundCorrection, WhitensTheScannersOwnBackgroundAndKeepsTheMarks) {
    CorrectingRig rig;
    rig.document.scan().backgroundTolerance = 40;
    rig.captureBackground(filled(60, 80, qRgb(210, 205, 200)));
    // A clean capture shows one prompt, the request to clean the scanner, and no streak or error
    // message.
    EXPECT_EQ(rig.prompts.shown.size(), 1u); // only the request to clean the scanner
    EXPECT_EQ(rig.prompts.shown[0].title, QStringLiteral("提示"));

    // Ground (200,200,190) is 25 from the captured (210,205,200), within tolerance 40, so it turns
    // white while the mark stays.
    const QImage page = rig.correctedScan(markedPage(60, 80, qRgb(200, 200, 190)));
    EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(30, 40), qRgb(10, 20, 30));
    EXPECT_EQ(rig.prompts.shown.size(), 1u) << rig.shown().toStdString();

    // A new capture is used from the next page on.
    rig.captureBackground(filled(60, 80, qRgb(120, 120, 120)));
    // Against the new (120,120,120), the old ground is 80+80+70 = 230 away and far from white, so
    // it stays. A ground of (125,120,120) is 5 away and turns white.
    EXPECT_EQ(rig.correctedScan(markedPage(60, 80, qRgb(200, 200, 190))).pixel(2, 2), qRgb(200, 200, 190));
    EXPECT_EQ(rig.correctedScan(markedPage(60, 80, qRgb(125, 120, 120))).pixel(2, 2), qRgb(255, 255, 255));
}

TEST(BackgroundCorrection, ErrorsLeaveThePageUncorrected) {
    struct Case {
        const char* name;
        std::function<void(CorrectingRig&)> arrange;
        QString error;
    };
    const Case cases[] = {
        {"a page turned against the background",
         [](CorrectingRig& rig) {
             rig.captureBackground(filled(60, 80, qRgb(200, 200, 190)));
             // A quarter turn makes the page 80×60 against a 60×80 background.
             rig.controls.autoTurn = 90;
         },
         kSizeDiffers},
        {"another resolution's data is missing and the offer is cancelled",
         [](CorrectingRig& rig) {
             rig.captureBackground(filled(60, 80, qRgb(200, 200, 190)));
             // Stored data was captured for "300". The "0300" text names a missing file, and
             // declining the offer leaves nothing to load.
             rig.controls.resolutionText = QStringLiteral("0300");
             rig.prompts.confirmAnswers = {false};
         },
         kUnloadable},
        {"the offered capture never comes",
         [](CorrectingRig& rig) {
             // The offer is accepted, but the fake delivers no page for the background scan, so
             // the capture never completes.
             rig.scanner.silentWhenUnscripted = true;
             rig.prompts.confirmAnswers = {true};
         },
         kCaptureFailed},
        {"data that is no picture",
         [](CorrectingRig& rig) { ASSERT_TRUE(writeFileBytes(rig.dataFile(), "not a picture")); },
         kUnloadable},
    };
    for (const Case& c : cases) {
        CorrectingRig rig;
        rig.document.scan().backgroundTolerance = 40;
        c.arrange(rig);
        const QImage page = rig.correctedScan(markedPage(60, 80, qRgb(200, 200, 190)));
        // Each error appears exactly once and is the last prompt shown. The page keeps its scanned
        // ground, and neither the document nor the pipeline is left busy.
        EXPECT_EQ(rig.prompts.count(c.error), 1) << c.name << ": " << rig.shown().toStdString();
        EXPECT_EQ(rig.prompts.shown.back().icon, PromptIcon::Error) << c.name;
        EXPECT_EQ(page.pixel(2, 2), qRgb(200, 200, 190)) << c.name; // left as scanned
        EXPECT_TRUE(rig.document.checkFree()) << c.name;
        EXPECT_EQ(rig.pipeline.running(), nullptr) << c.name;
    }
}

TEST(BackgroundCorrection, MissingDataIsOfferedCapturedInsideTheImageEventAndUsed) {
    CorrectingRig rig;
    rig.document.scan().backgroundTolerance = 40;
    // No data exists yet, so the first corrected page triggers the offer; answering yes starts a
    // capture.
    rig.prompts.confirmAnswers = {true};
    // The page first, then (requested from inside its image event) the background scan.
    rig.controls.backgroundCorrection = true;
    rig.scanner.script.push_back({{encodeBmp(markedPage(60, 80, qRgb(200, 200, 190)))}});
    // Scripted second, so the capture requested during the first page's image event takes this
    // background.
    rig.scanner.script.push_back({{encodeBmp(filled(60, 80, qRgb(210, 205, 200)))}});
    ASSERT_TRUE(rig.pipeline.scan(rig.parameters, false, Purpose::Plain));
    rig.settle();

    EXPECT_EQ(rig.prompts.count(kOffer), 1) << rig.shown().toStdString();
    EXPECT_EQ(rig.prompts.beeps, 1);
    EXPECT_TRUE(QFile::exists(rig.dataFile()));
    const QImage page = rig.document.currentImage();
    // The page that triggered the capture is itself corrected with the fresh data, so its ground
    // turns white.
    EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255)) << rig.shown().toStdString();
    EXPECT_EQ(page.pixel(30, 40), qRgb(10, 20, 30));
}

} // namespace
} // namespace vellumo::test
