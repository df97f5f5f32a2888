/*
 * Runs SaneScanner against SANE's demo backend, which useDemoSane sets up for each test, and also
 * checks its name logic on its own. The scan helper starts an acquisition and spins a local event
 * loop until acquisitionFinished, collecting the imageEvent pages and acquisitionFailed messages.
 * The options callback given to the constructor is used when acquire is called with dialog set;
 * here it scripts backend options, inspects the options form, or cancels. The cases cover page
 * size and colour per pixel type, other frame formats, the feeder, clamping to the glass, device
 * errors, refusal while busy, cancel and destruction mid-scan.
 */
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "support/demosane.h"
#include "ui/scanneroptionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

using namespace vellumo;

namespace {

// Records what one acquisition produced: whether it started, each page's bytes, each failure
// message and whether acquisitionFinished arrived.
struct ScanRun {
    Status started;
    std::vector<QByteArray> pages;
    QStringList failures;
    bool finished = false;
};

// Runs one acquisition to its end (or 60 s) in a local event loop.
ScanRun scan(SaneScanner& scanner, bool dialog = false, bool feeder = false) {
    ScanRun run;
    QEventLoop loop;
    QObject context;
    // The connections hang off the local context object, so they end with this function and no
    // later signal can write to a run or loop that is gone.
    QObject::connect(&scanner, &Scanner::imageEvent, &context, [&](const QByteArray& b) { run.pages.push_back(b); });
    QObject::connect(&scanner, &Scanner::acquisitionFailed, &context, [&](const QString& m) { run.failures << m; });
    QObject::connect(&scanner, &Scanner::acquisitionFinished, &context, [&] {
        run.finished = true;
        loop.quit();
    });
    run.started = scanner.acquire(dialog, feeder);
    // When acquire is refused no signal is expected, so the loop is not entered.
    if (run.started) {
        // The 60 s timer is parented to the loop and ends the wait even if acquisitionFinished
        // never comes.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return run;
}

bool isBmp24(const QByteArray& b) {
    // Bytes 28 and 29 hold the BMP's 16-bit bits-per-pixel field, little-endian, so 24 reads as 24
    // then 0.
    return b.size() > 54 && b.startsWith("BM") && std::uint8_t(b[28]) == 24 && std::uint8_t(b[29]) == 0;
}

QImage decode(const QByteArray& b) { return QImage::fromData(b, "BMP"); }

// The options a scripted form sets before the scan.
SaneScanner::OptionsDialog setting(std::map<QString, QVariant> values) {
    // The map is copied into the callback and each option must be accepted. Returning true lets
    // the scan go on; the options-form test shows that false refuses the acquisition.
    return [values](SaneOptions& options) {
        for (const auto& [name, value] : values) {
            const auto set = options.set(name, value);
            EXPECT_TRUE(set.ok()) << name.toStdString() << ": " << set.error().toStdString();
        }
        return true;
    };
}

class DemoScanner : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo folder must be the one SANE reads. A trailing ':' would make SANE search its
        // default folders too, which would bring in real devices.
        const auto folder = test::useDemoSane();
        ASSERT_TRUE(folder.ok()) << folder.error().toStdString();
        ASSERT_EQ(qgetenv("SANE_CONFIG_DIR"), QFile::encodeName(*folder));
        ASSERT_FALSE(folder->endsWith(QLatin1Char(':')));
    }

    // A scanner on the first demo device with small, fast defaults.
    std::unique_ptr<SaneScanner> open(SaneScanner::OptionsDialog dialog = {}) {
        auto scanner = std::make_unique<SaneScanner>(std::move(dialog));
        const Status refreshed = scanner->refreshSources();
        EXPECT_TRUE(refreshed.ok()) << refreshed.error().toStdString();
        EXPECT_EQ(scanner->sourceCount(), 2);
        EXPECT_TRUE(scanner->selectSource(0).ok());
        // Pixel type 2 is colour, 1 grey and 0 line art, as the page-size test checks. The frame
        // is in inches, so 1.0 by 1.5 at 20 dpi is about 20 by 30 pixels.
        scanner->setPixelType(2);
        scanner->setResolution(20);
        scanner->setFrame(0, 0, 1.0, 1.5);
        return scanner;
    }
};

} // namespace

TEST(SaneDisplayNames, AreVendorModelUniqueAndWithoutSlashes) {
    struct Case {
        const char* name;
        std::vector<SaneDeviceInfo> devices;
        QStringList expected;
    };
    // Names are vendor and model. Repeated names get the device name in parentheses, '/' becomes
    // '-', an empty vendor and model leave only the device name, and a clash that remains after
    // that gets ' #2'.
    const std::vector<Case> cases = {
        {"distinct", {{"a:1", "Acme", "One"}, {"b:2", "Acme", "Two"}}, {"Acme One", "Acme Two"}},
        {"shared names get the device name",
         {{"test:0", "Noname", "frontend-tester"}, {"test:1", "Noname", "frontend-tester"}, {"x:9", "Other", "M"}},
         {"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)", "Other M"}},
        {"slashes are replaced", {{"hp:/usb/1", "HP", "Jet/Scan"}, {"hp:/usb/2", "HP", "Jet/Scan"}},
         {"HP Jet-Scan (hp:-usb-1)", "HP Jet-Scan (hp:-usb-2)"}},
        {"empty vendor and model fall back to the device name", {{"v4l:/dev/video0", "", ""}}, {"v4l:-dev-video0"}},
        {"names that clash after replacing slashes stay unique",
         {{"a/b", "X", "Y"}, {"a-b", "X", "Y"}}, {"X Y (a-b)", "X Y (a-b) #2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaneScanner::displayNames(c.devices), c.expected);
    }
}

TEST_F(DemoScanner, ListsTwoDevicesWithUniqueNames) {
    SaneScanner scanner;
    // Before refreshSources nothing is listed and no source is current (-1).
    EXPECT_EQ(scanner.sourceCount(), 0);
    EXPECT_EQ(scanner.currentSourceIndex(), -1);
    scanner.refreshSources();
    ASSERT_EQ(scanner.sourceCount(), 2);
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        scanner.setCurrentSourceIndex(i);
        EXPECT_EQ(scanner.currentSourceIndex(), i);
        names << scanner.currentSourceName();
    }
    EXPECT_EQ(names, (QStringList{"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_TRUE(scanner.selectSource(1).ok());
    EXPECT_EQ(scanner.currentSourceIndex(), 1);
}

TEST_F(DemoScanner, ImpossibleSelectionsAndScansFailWithAMessage) {
    SaneScanner unrefreshed;
    // Without refreshSources there is no device to scan from or to select.
    EXPECT_FALSE(unrefreshed.acquire(false, false).ok());
    EXPECT_FALSE(unrefreshed.selectSource(0).ok());

    SaneScanner scanner;
    scanner.refreshSources();
    for (int index : {-1, 2, 100}) {
        const Status s = scanner.selectSource(index);
        EXPECT_FALSE(s.ok()) << index;
        EXPECT_FALSE(s.error().isEmpty());
    }
    scanner.setCurrentSourceIndex(7);  // ignored: out of range
    // refreshSources made source 0 current, and the out-of-range index leaves it there.
    EXPECT_EQ(scanner.currentSourceIndex(), 0);
}

TEST_F(DemoScanner, PageSizeFollowsFrameAndResolutionInEveryPixelType) {
    struct Case {
        int pixelType, dpi;
        double left, top, width, height;
    };
    // Each case gives pixel type, dpi, then left, top, width and height in inches. For example,
    // 1.0 by 2.0 at 50 dpi expects 50 by 100 pixels.
    const Case cases[] = {{2, 50, 0.5, 0.5, 1.0, 2.0}, {1, 40, 0, 1, 2.0, 1.0}, {0, 30, 1, 0, 1.5, 1.5}};
    auto scanner = open();
    for (const Case& c : cases) {
        SCOPED_TRACE("pixel type " + std::to_string(c.pixelType));
        scanner->setPixelType(c.pixelType);
        scanner->setResolution(c.dpi);
        scanner->setFrame(c.left, c.top, c.width, c.height);
        const ScanRun run = scan(*scanner);
        ASSERT_TRUE(run.started.ok()) << run.started.error().toStdString();
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(';').toStdString();
        ASSERT_EQ(run.pages.size(), 1u);
        ASSERT_TRUE(isBmp24(run.pages[0]));
        const QImage image = decode(run.pages[0]);
        // The backend works in whole millimetres, so allow a pixel either way.
        EXPECT_NEAR(image.width(), c.width * c.dpi, 1.0);
        EXPECT_NEAR(image.height(), c.height * c.dpi, 1.0);
        bool coloured = false, grey = true, binary = true;
        // coloured notes any pixel with unequal channels, grey requires all channels equal, and
        // binary requires each pixel to be pure black or white.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                coloured |= qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
                grey &= qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
                binary &= (p & 0xFFFFFF) == 0 || (p & 0xFFFFFF) == 0xFFFFFF;
            }
        EXPECT_EQ(coloured, c.pixelType == 2);
        // Together these require colour pages to carry colour, line art to be purely black and
        // white, and grey pages to be grey but not only black and white.
        EXPECT_TRUE(c.pixelType == 2 || grey);
        EXPECT_EQ(binary, c.pixelType == 0);
    }
}

TEST_F(DemoScanner, FramesInOtherFormatsMatchThePlainColourScan) {
    auto reference = open();
    const ScanRun plain = scan(*reference);
    ASSERT_EQ(plain.pages.size(), 1u);
    // Converted to RGB32 so that the QImage comparisons below compare pixels in one format.
    const QImage expected = decode(plain.pages[0]).convertToFormat(QImage::Format_RGB32);
    reference.reset();

    struct Case {
        const char* name;
        std::map<QString, QVariant> options;
    };
    const Case cases[] = {
        {"three-pass", {{"three-pass", true}}},
        {"three-pass blue first", {{"three-pass", true}, {"three-pass-order", "BRG"}}},
        {"odd chunk sizes", {{"read-limit", true}, {"read-limit-size", 7}}},
        {"padded lines", {{"ppl-loss", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scanner = open(setting(c.options));
        // dialog is true so that the scripted options are applied before the scan.
        const ScanRun run = scan(*scanner, true);
        ASSERT_TRUE(run.started.ok()) << run.started.error().toStdString();
        EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(';').toStdString();
        ASSERT_EQ(run.pages.size(), 1u);
        ASSERT_TRUE(isBmp24(run.pages[0]));
        const QImage image = decode(run.pages[0]).convertToFormat(QImage::Format_RGB32);
        if (c.options.count("ppl-loss")) {
            // Lost pixels shorten each line; what remains must be the same picture.
            ASSERT_EQ(image.height(), expected.height());
            EXPECT_EQ(image.width(), expected.width() - 3);
            EXPECT_EQ(image, expected.copy(0, 0, image.width(), image.height()));
        } else {
            EXPECT_EQ(image, expected);
        }
    }
}

TEST_F(DemoScanner, SixteenBitAndHandScannerPagesAreValid) {
    struct Case {
        const char* name;
        int pixelType;
        std::map<QString, QVariant> options;
    };
    const Case cases[] = {
        {"gray 16-bit", 1, {{"depth", 16}}},
        {"colour 16-bit", 2, {{"depth", 16}}},
        {"hand scanner without a known height", 1, {{"hand-scanner", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scanner = open(setting(c.options));
        scanner->setPixelType(c.pixelType);
        // The hand-scanner case produces a frame of unknown height; every case needs only a
        // decodable, non-empty page.
        const ScanRun run = scan(*scanner, true);
        EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(';').toStdString();
        ASSERT_EQ(run.pages.size(), 1u);
        ASSERT_TRUE(isBmp24(run.pages[0]));
        const QImage image = decode(run.pages[0]);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.height(), 0);
        EXPECT_GT(image.width(), 0);
    }
}

TEST_F(DemoScanner, FeederYieldsTenPagesThenFinishes) {
    auto scanner = open();
    // Ten dpi keeps the ten feeder pages small.
    scanner->setResolution(10);
    const ScanRun run = scan(*scanner, false, true);
    ASSERT_TRUE(run.started.ok()) << run.started.error().toStdString();
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(';').toStdString();
    EXPECT_EQ(run.pages.size(), 10u);
    for (const QByteArray& page : run.pages)
        EXPECT_TRUE(isBmp24(page));

    // A plain scan afterwards takes one page from the glass again.
    const ScanRun flatbed = scan(*scanner);
    EXPECT_TRUE(flatbed.failures.isEmpty()) << flatbed.failures.join(';').toStdString();
    EXPECT_EQ(flatbed.pages.size(), 1u);
}

TEST_F(DemoScanner, A4At300DpiIs3507LinesAndOversizedFramesAreClamped) {
    struct Case {
        const char* name;
        int pixelType, dpi;
        double widthMm, heightMm;
        int width, height;
    };
    // 300 mm is the demo glass; a larger frame scans the whole glass.
    const Case cases[] = {
        {"A4 line art at 300 dpi", 0, 300, 210, 297, 2480, 3507},
        {"A3 is clamped to the glass", 2, 10, 297, 420, 116, 118},
        {"far beyond the glass", 2, 10, 1000, 1000, 118, 118},
    };
    auto scanner = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scanner->setPixelType(c.pixelType);
        scanner->setResolution(c.dpi);
        // Millimetres become inches at 0.0393701. A4's 210 by 297 mm at 300 dpi is 2480.3 by
        // 3507.9 pixels, expected as 2480 by 3507. A3's 420 mm height is clamped to the 300 mm
        // glass, giving 118 lines at 10 dpi, while its 297 mm width gives 116.
        scanner->setFrame(0, 0, c.widthMm * 0.0393701, c.heightMm * 0.0393701);
        const ScanRun run = scan(*scanner);
        EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(';').toStdString();
        ASSERT_EQ(run.pages.size(), 1u);
        const QImage image = decode(run.pages[0]);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST_F(DemoScanner, DeviceFailuresGiveClearMessagesAndTheNextScanWorks) {
    struct Case {
        const char* status;
        const char* words;
    };
    const Case cases[] = {
        {"SANE_STATUS_JAMMED", "卡纸"},        {"SANE_STATUS_COVER_OPEN", "盖板"},
        {"SANE_STATUS_NO_DOCS", "没有文档"},   {"SANE_STATUS_DEVICE_BUSY", "正忙"},
        {"SANE_STATUS_IO_ERROR", "通信错误"}, {"SANE_STATUS_ACCESS_DENIED", "权限"},
    };
    QString readStatus;
    // The callback reads readStatus by reference, so each scan sets the backend's
    // read-return-value to whatever the loop last assigned.
    auto scanner = open([&](SaneOptions& options) {
        return options.set(QStringLiteral("read-return-value"), readStatus).ok();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        readStatus = QString::fromLatin1(c.status);
        const ScanRun failed = scan(*scanner, true);
        // The failure comes from the device after the scan starts: acquire succeeds, no page
        // arrives, one message carries the case's words, and acquisitionFinished still follows.
        ASSERT_TRUE(failed.started.ok());
        EXPECT_TRUE(failed.finished);
        EXPECT_TRUE(failed.pages.empty());
        ASSERT_EQ(failed.failures.size(), 1);
        EXPECT_TRUE(failed.failures[0].contains(QString::fromUtf8(c.words))) << failed.failures[0].toStdString();

        // Back to normal reads: the next scan must yield a page, which shows the failure left the
        // scanner usable.
        readStatus = QStringLiteral("Default");
        const ScanRun next = scan(*scanner, true);
        EXPECT_TRUE(next.failures.isEmpty()) << next.failures.join(';').toStdString();
        EXPECT_EQ(next.pages.size(), 1u);
    }
}

TEST_F(DemoScanner, AcquireIsRefusedWhileBusyAndCancelEndsQuietly) {
    // The read delay keeps the scan under way long enough to try a second acquire and a source
    // change.
    auto scanner = open(setting({{"read-delay", true}, {"read-delay-duration", 200000}}));
    int finished = 0;
    QStringList failures;
    QObject::connect(scanner.get(), &Scanner::acquisitionFinished, [&] { ++finished; });
    QObject::connect(scanner.get(), &Scanner::acquisitionFailed, [&](const QString& m) { failures << m; });
    ASSERT_TRUE(scanner->acquire(true, false).ok());
    EXPECT_TRUE(scanner->isBusy());
    EXPECT_FALSE(scanner->acquire(false, false).ok());
    EXPECT_FALSE(scanner->selectSource(1).ok());
    scanner->cancel();
    QEventLoop loop;
    QObject::connect(scanner.get(), &Scanner::acquisitionFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // acquisitionFinished may have arrived through the counter's connection before the loop's own
    // connection was made. The loop therefore runs only while the scanner is still busy, and 30 s
    // bounds it.
    if (scanner->isBusy())
        loop.exec();
    // Cancel ends with exactly one acquisitionFinished and no failure message.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_FALSE(scanner->isBusy());
}

TEST_F(DemoScanner, DestroyingAScannerMidScanNeitherHangsNorCrashes) {
    auto scanner = open(setting({{"read-delay", true}, {"read-delay-duration", 200000}}));
    ASSERT_TRUE(scanner->acquire(true, false).ok());
    // The scanner is destroyed while the delayed read is under way; a fresh scanner on the same
    // device must still scan one page.
    scanner.reset();
    auto again = open();
    EXPECT_EQ(scan(*again).pages.size(), 1u);
}

TEST_F(DemoScanner, OptionsFormShowsSettableOptionsAndAppliesOnlyOnScan) {
    bool inspected = false;
    auto scanner = open([&](SaneOptions& options) {
        ScannerOptionsDialog dialog(options);
        QStringList buttons;
        for (auto* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        EXPECT_TRUE(buttons.contains(QStringLiteral("扫描")));
        EXPECT_TRUE(buttons.contains(QStringLiteral("取消")));

        auto* mode = qobject_cast<QComboBox*>(dialog.fieldFor(QStringLiteral("mode")));
        auto* resolution = dialog.fieldFor(QStringLiteral("resolution"));
        auto* threePass = qobject_cast<QCheckBox*>(dialog.fieldFor(QStringLiteral("three-pass")));
        auto* brX = dialog.fieldFor(QStringLiteral("br-x"));
        EXPECT_TRUE(mode && resolution && threePass && brX);
        if (!mode || !resolution || !threePass || !brX)
            return false;
        for (const char* name : {"mode", "resolution", "three-pass", "br-x", "source"}) {
            const auto option = options.find(QString::fromLatin1(name));
            EXPECT_EQ(dialog.fieldFor(QString::fromLatin1(name))->accessibleName(), option->title) << name;
        }
        EXPECT_EQ(dialog.fieldFor(QStringLiteral("gamma-table")), nullptr);  // arrays are not offered
        EXPECT_EQ(dialog.fieldFor(QStringLiteral("print-options")), nullptr);  // buttons neither
        EXPECT_TRUE(mode->findText(QStringLiteral("Gray")) >= 0);
        EXPECT_EQ(mode->currentText(), QStringLiteral("Color"));  // our pixel type was applied first

        mode->setCurrentText(QStringLiteral("Gray"));
        EXPECT_EQ(options.value(QStringLiteral("mode"))->toString(), QStringLiteral("Color"));  // not yet
        // applyChanges writes the form's values into options.
        EXPECT_TRUE(dialog.applyChanges().ok());
        EXPECT_EQ(options.value(QStringLiteral("mode"))->toString(), QStringLiteral("Gray"));
        inspected = true;
        return false;  // the user cancels
    });
    int signalsSeen = 0;
    QObject::connect(scanner.get(), &Scanner::imageEvent, [&] { ++signalsSeen; });
    QObject::connect(scanner.get(), &Scanner::acquisitionFinished, [&] { ++signalsSeen; });
    // Because the form returns false, acquire fails at once and no scan starts.
    const Status started = scanner->acquire(true, false);
    EXPECT_TRUE(inspected);
    EXPECT_FALSE(started.ok());
    // Pending events are delivered so that any queued imageEvent or acquisitionFinished would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(signalsSeen, 0);
    EXPECT_FALSE(scanner->isBusy());
}

TEST_F(DemoScanner, UseDemoScannerIsRefusedOnceSaneIsRunning) {
    SaneScanner scanner;
    // refreshSources starts SANE, and SANE takes its configuration folder once per process, so
    // switching to the demo folder afterwards is refused.
    scanner.refreshSources();
    EXPECT_FALSE(useDemoScanner().ok());
}
