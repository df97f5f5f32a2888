/*
 * Covers device detection and the scanning path of the main window. The fake scanner's sources
 * fill the device list, and a press on a main button acquires pages from the fake's script.
 * Results are checked on the document's board and current image, the preview, the fake printer and
 * the recorded prompts. ScanningWindow writes the settings, offers two sources and refreshes the
 * list; press() then runs a few event-loop passes because pages arrive as queued image events.
 * Further tests exercise overlay, background picture, rotation, the low-resolution warning, the
 * debug log, error and cancel paths, and the near-colour helpers.
 */
#include "support/mainwindowfixture.h"
#include "imaging/bmpcodec.h"
#include "settings/gbk.h"
#include "platform/scanner.h"
#include "imaging/picture.h"
#include "scanning/cleanuppass.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A settled window with two fake devices, the first one chosen.
struct ScanningWindow : MainWindowFixture {
    // Each settings line ends with a newline, so extraSettings must too. The second source differs
    // only by its (test:1) suffix, which is how DeviceRefresh tells the two devices apart.
    explicit ScanningWindow(const QString& extraSettings = {}) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n") + extraSettings);
        scanner.sources = {QStringLiteral("Noname frontend-tester"), QStringLiteral("Noname frontend-tester (test:1)")};
        open();
        devices().refresh()->click();
    }
    /// Presses a main toolbar button and lets the queued image events run.
    void press(MainButton button) {
        window->pressMainButton(button);
        // Five passes give the image event, its handling and any follow-up queued work a chance to
        // run before the test inspects the window.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

/// A page whose top half is `top` and bottom half white.
QByteArray halfPage(int width, int height, QColor top, bool topHalf) {
    // When topHalf is false the colour goes to the bottom half and the top stays white. The
    // painted band is height / 2 rows, so an odd height such as 301 paints 150 rows and leaves one
    // extra white row. The result is returned as BMP bytes ready for the fake scanner's script.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, topHalf ? 0 : height / 2, width, height / 2, top);
    return encodeBmp(image);
}

TEST(DeviceRefresh, ReselectsTheLastChosenDeviceOrTheFirst) {
    struct Case { const char* stored; int expected; };
    // A stored 默认机器 that matches the second source selects index 1. An unknown name or an empty
    // one falls back to index 0, and no case shows a prompt.
    for (const Case& c : {Case{"Noname frontend-tester (test:1)", 1}, Case{"removed scanner", 0}, Case{"", 0}}) {
        ScanningWindow w(QStringLiteral("默认机器=") + QString::fromUtf8(c.stored) + QStringLiteral("\n"));
        EXPECT_EQ(w.devices().deviceList()->count(), 2);
        EXPECT_EQ(w.devices().deviceList()->currentIndex(), c.expected) << c.stored;
        EXPECT_TRUE(w.prompts.shown.empty());
    }
}

TEST(DeviceRefresh, AScannerFacilityThatCannotStartIsReportedInsteadOfRunningDetection) {
    MainWindowFixture w;
    w.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    w.scanner.sources = {QStringLiteral("Noname frontend-tester")};
    // refuseRefresh makes the fake's refresh fail with this text. The window must show that text
    // verbatim as an error and must not launch the detection helper, which would be recorded in
    // shell.started.
    w.scanner.refuseRefresh = QStringLiteral("无法初始化扫描仪接口 (sane_init: Error during device I/O)");
    w.open();
    w.devices().refresh()->click();

    ASSERT_EQ(w.prompts.shown.size(), 1u) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.prompts.shown[0].text, w.scanner.refuseRefresh);
    EXPECT_EQ(w.prompts.shown[0].icon, PromptIcon::Error);
    EXPECT_TRUE(w.shell.started.empty());  // the detection helper was not run
    EXPECT_EQ(w.devices().deviceList()->count(), 0);
}

TEST(ScanWorkflow, PlainScanFillsBoardAndCurrentImageAndAppliesSettings) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    // The resolution typed into the field is what must reach the acquisition, so 75 shows up in
    // acquisitions[0].
    w.devices().resolutionField()->setText(QStringLiteral("75"));
    w.scanner.script.push_back({{FakeScanner::bmpPage(620, 877, Qt::red)}});
    w.press(MainButton::PlainScan);

    const PageDocument& board = w.window->document();
    EXPECT_EQ(board.board().width(), 620);
    EXPECT_EQ(board.board().height(), 877);
    EXPECT_EQ(board.currentImage().size(), QSize(620, 877));
    EXPECT_EQ(QColor(board.currentImage().pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(w.preview().board()->size(), QSize(620, 877));
    EXPECT_EQ(w.document().scan().hostState, QStringLiteral("0"));
    ASSERT_EQ(w.scanner.acquisitions.size(), 1u);
    EXPECT_EQ(w.scanner.acquisitions[0].resolution, 75);
    EXPECT_EQ(w.scanner.acquisitions[0].pixelType, 2);
    ASSERT_TRUE(w.scanner.acquisitions[0].frame);
    // Frame entries 2 and 3 are width and height in inches. Here they are 210 mm and 297 mm, an A4
    // frame, times 0.0393701, giving about 8.27 and 11.69.
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[2], 210 * 0.0393701, 1e-9);
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[3], 297 * 0.0393701, 1e-9);
    EXPECT_FALSE(w.scanner.acquisitions[0].showDialog);
    // The scroll range is the board height minus the visible height, clamped at 0, so every one of
    // the 877 rows can be reached.
    EXPECT_EQ(w.preview().verticalScroll()->maximum(), std::max(0, 877 - w.preview().verticalScroll()->height()));
}

TEST(ScanWorkflow, CustomFrameAndTurnByNinetyDegrees) {
    ScanningWindow w(QStringLiteral("偏小=1\n自动旋转=90\n提示界面=1\n"));
    // Sets entry 2 of the paper list and emits activated by hand, because setCurrentIndex alone
    // does not emit that signal. After this the typed 100 × 150 mm frame is what reaches the
    // scanner.
    w.devices().paperSizeList()->setCurrentIndex(2);
    Q_EMIT w.devices().paperSizeList()->activated(2);
    w.devices().paperWidthField()->setText(QStringLiteral("100"));
    w.devices().paperHeightField()->setText(QStringLiteral("150"));
    w.scanner.script.push_back({{halfPage(248, 350, Qt::blue, true)}});
    w.press(MainButton::PlainScan);
    const QImage page = w.window->document().currentImage();
    // The 248 × 350 page comes back as 350 × 248 after the 90 degree turn set by 自动旋转=90.
    ASSERT_EQ(page.size(), QSize(350, 248));
    // Turned clockwise: the blue top half now lies on the right.
    EXPECT_EQ(QColor(page.pixel(340, 124)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(10, 124)), QColor(Qt::white));
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[2], 100 * 0.0393701, 1e-9);
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[3], 150 * 0.0393701, 1e-9);
    // With 提示界面=1 the acquisition is asked to show its dialog, unlike in the plain scan test
    // above.
    EXPECT_TRUE(w.scanner.acquisitions[0].showDialog);
}

TEST(ScanWorkflow, OverlayCombinesTwoScansThroughTheTransparentColour) {
    // 白色透明=16777215 is 0xFFFFFF, white, with 色差值=30 as the allowed difference. The second scan's
    // white top lets the first scan's black show through, and the first scan's white bottom lets
    // the blue through.
    ScanningWindow w(QStringLiteral("偏小=1\n扫描叠加=1\n白色透明=16777215\n色差值=30\n"));
    w.scanner.script.push_back({{halfPage(200, 300, Qt::black, true)}});
    w.scanner.script.push_back({{halfPage(200, 300, Qt::blue, false)}});
    w.press(MainButton::PlainScan);
    w.press(MainButton::PlainScan);
    const QImage page = w.window->document().currentImage();
    EXPECT_EQ(QColor(page.pixel(100, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(100, 250)), QColor(Qt::blue));
}

TEST(ScanWorkflow, BackgroundPictureShowsWhereThePageIsWhite) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    QImage background(50, 50, QImage::Format_RGB32);
    background.fill(Qt::green);
    // The background is a plain green 50 × 50 picture. It must appear at (100, 250) in the white
    // bottom half of the 200 × 300 page, while the black top half stays black.
    const QString file = w.home.root() + QStringLiteral("/background.png");
    ASSERT_TRUE(background.save(file));
    w.devices().backgroundField()->setText(file);
    w.scanner.script.push_back({{halfPage(200, 300, Qt::black, true)}});
    w.press(MainButton::PlainScan);
    const QImage page = w.window->document().currentImage();
    EXPECT_EQ(QColor(page.pixel(100, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(100, 250)), QColor(Qt::green));

    // A file that is not a picture is reported, and the page is still shown.
    w.devices().backgroundField()->setText(w.home.settingsPath());
    w.scanner.script.push_back({{halfPage(200, 300, Qt::red, true)}});
    w.press(MainButton::PlainScan);
    EXPECT_EQ(QColor(w.window->document().currentImage().pixel(100, 250)), QColor(Qt::white));
    EXPECT_TRUE(w.prompts.texts().last().startsWith(QStringLiteral("背景图片无法使用")));
}

TEST(ScanWorkflow, LowResolutionWarningUntilCancelled) {
    ScanningWindow w;
    const QString warning = QStringLiteral(
        "系统检测到图片分辨率偏小，如果图片过小无法正常浏览请设置扫描分辨率，建议设置 300 。点击【取消】后续将不再提示");
    // confirmAnswers are consumed in order: the first warning is answered OK, the second Cancel.
    // Pages 1000 wide warn and the 1200-wide one does not, so warnings come at scans 1 and 3, and
    // after Cancel scans 4 and 5 do not ask.
    w.prompts.confirmAnswers = {true, false};
    for (int width : {1000, 1200, 1000, 1000, 1000})
        w.scanner.script.push_back({{FakeScanner::bmpPage(width, 800)}});
    for (int i = 0; i < 5; ++i)
        w.press(MainButton::PlainScan);
    EXPECT_EQ(w.prompts.count(warning), 2); // OK, not for 1200 wide, Cancel, then never again
    // Cancel writes 偏小=1, the same key the other tests preset to keep this warning out of their
    // way.
    EXPECT_EQ(w.settings.text(QStringLiteral("偏小")), QStringLiteral("1"));
}

TEST(ScanWorkflow, DebugLinesForButtonAndImage) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    // With debug on, the press and the received image each append one line to ts.log in the
    // program folder. The file is written in GBK with CRLF line endings.
    w.menus().items().debug->trigger();
    w.scanner.script.push_back({{FakeScanner::bmpPage(300, 200)}});
    w.press(MainButton::PlainScan);
    QFile log(w.home.program() + QStringLiteral("/ts.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = gbk::decode(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The first line ends with the button number, 0 for the plain scan; the second ends with the
    // page size in the same fixed wording.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("   操作按键 【 0 】")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("   获取到图像 宽度【 300 】  高度【 200 】")));
}

TEST(ScanWorkflow, BackendErrorIsReportedAndTheNextScanWorks) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    // A script entry with no pages and an error text stands for a failure mid-scan. The error must
    // reach an error prompt, and hostState must be back at 0 so the next press scans normally.
    w.scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")});
    w.scanner.script.push_back({{FakeScanner::bmpPage(400, 500)}});
    w.press(MainButton::PlainScan);
    ASSERT_FALSE(w.prompts.shown.empty());
    EXPECT_EQ(w.prompts.shown.back().icon, PromptIcon::Error);
    EXPECT_TRUE(w.prompts.shown.back().text.contains(QStringLiteral("扫描仪卡纸")));
    EXPECT_EQ(w.document().scan().hostState, QStringLiteral("0"));
    w.press(MainButton::PlainScan);
    EXPECT_EQ(w.window->document().currentImage().size(), QSize(400, 500));
}

TEST(ScanWorkflow, CancelledOptionsDialogIsQuietAndARefusedScanIsReported) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    // kScanCancelled is the refusal treated as the user cancelling: no prompt and no running
    // pipeline. Any other refusal text, such as 设备忙 below, is shown as an error.
    w.scanner.refuseAcquire = kScanCancelled;
    w.press(MainButton::PlainScan);
    EXPECT_TRUE(w.prompts.shown.empty());
    EXPECT_EQ(w.document().scan().hostState, QStringLiteral("0"));
    EXPECT_EQ(w.window->scanning().pipeline().running(), nullptr);

    w.scanner.refuseAcquire = QStringLiteral("设备忙");
    w.press(MainButton::PlainScan);
    ASSERT_EQ(w.prompts.shown.size(), 1u);
    EXPECT_TRUE(w.prompts.shown[0].text.contains(QStringLiteral("设备忙")));
    EXPECT_EQ(w.prompts.shown[0].icon, PromptIcon::Error);
}

TEST(ScanWorkflow, CopyPrintsTheBoardOrReportsAMissingPrinter) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 300, Qt::blue)}});
    // Copy scans and then prints; the fake printer keeps each printed page, here one page of the
    // scanned 500 × 300 size.
    w.press(MainButton::Copy);
    ASSERT_EQ(w.printer.pages.size(), 1u);
    EXPECT_EQ(w.printer.pages[0].size(), QSize(500, 300));

    // With refuse set, printing fails and its text must be shown as an error prompt.
    w.printer.refuse = QStringLiteral("没有找到默认打印机");
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 300, Qt::blue)}});
    w.press(MainButton::Copy);
    EXPECT_EQ(w.prompts.shown.back().text, QStringLiteral("没有找到默认打印机"));
    EXPECT_EQ(w.prompts.shown.back().icon, PromptIcon::Error);
}

TEST(ScanFailures, ACopyThatEndsWithoutAPagePrintsNothingLater) {
    struct Case {
        const char* name;
        std::function<void(FakeScanner&)> fail;
    };
    // Five ways for a copy to end without a page: a cancel, a refused start, a device that cannot
    // be opened, an error mid-scan, and a script entry with no pages at all.
    const Case cases[] = {
        {"OptionsFormCancelled", [](FakeScanner& s) { s.refuseAcquire = kScanCancelled; }},
        {"DeviceRefusesToStart", [](FakeScanner& s) { s.refuseAcquire = QStringLiteral("设备故障"); }},
        {"DeviceCannotBeOpened", [](FakeScanner& s) { s.refuseSelect = QStringLiteral("无法打开设备"); }},
        {"ErrorMidScan", [](FakeScanner& s) { s.script.push_back({{}, QStringLiteral("扫描仪卡纸")}); }},
        {"FinishedWithoutAPage", [](FakeScanner& s) { s.script.push_back({}); }},
    };
    for (const Case& c : cases) {
        ScanningWindow w(QStringLiteral("偏小=1\n"));
        // After each failure the refusals are cleared and a plain scan must still work and print
        // nothing. That proves no pending copy survives to print the later page.
        c.fail(w.scanner);
        w.press(MainButton::Copy);
        w.scanner.refuseAcquire.clear();
        w.scanner.refuseSelect.clear();
        w.scanner.script.push_back({{FakeScanner::bmpPage(300, 200, Qt::green)}});
        w.press(MainButton::PlainScan);
        EXPECT_EQ(w.document().currentImage().size(), QSize(300, 200)) << c.name;
        EXPECT_TRUE(w.printer.pages.empty()) << c.name;
    }
}

TEST(ScanFailures, ASecondPressWhileTheFirstWaitsIsRefusedAloneAndTheFirstPageIsSaved) {
    ScanningWindow w(QStringLiteral("偏小=1\n自动保存=1\n"));
    // The third field, false, keeps the acquisition running after its pages, so the scan waits
    // until the timer sends the page and cancel ends it.
    w.scanner.script.push_back({{}, {}, false}); // under way until the page is sent below
    const QByteArray firstPage = FakeScanner::bmpPage(320, 240, Qt::darkBlue);
    // At 20 ms the second press arrives while the first scan still waits. It must be refused with
    // the auto-save wait message and must start no second acquisition.
    QTimer::singleShot(20, [&] { w.window->pressMainButton(MainButton::PlainScan); });
    // At 60 ms the page is delivered and the scan ended. The saved file must hold this dark blue
    // page, checked below as blue above 100 and red below 40 at (5, 5).
    QTimer::singleShot(60, [&] {
        Q_EMIT w.scanner.imageEvent(firstPage);
        w.scanner.cancel();
    });
    // press() returns after its few passes; the two timers then fire while qWaitFor below spins
    // the event loop.
    w.press(MainButton::PlainScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->saving().list().count() > 0; }, 5000));

    EXPECT_EQ(w.prompts.count(QStringLiteral("请等待“扫描后自动保存”完成后再操作")), 1);
    EXPECT_EQ(w.scanner.acquisitions.size(), 1u);
    const QStringList saved = w.window->saving().list().allPaths();
    ASSERT_EQ(saved.size(), 1) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    const auto picture = Picture::fromFile(saved[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image().size(), QSize(320, 240));
    const QRgb pixel = picture->image().pixel(5, 5); // the first page's own content
    EXPECT_GT(qBlue(pixel), 100);
    EXPECT_LT(qRed(pixel), 40);
}

TEST(ScanFailures, ACancelIsQuietAndAFailureIsReportedOnce) {
    // Even with 提示界面=1, a cancel shows nothing. The jam is reported once with the 扫描失败： prefix,
    // and nothing is saved despite 自动保存=1.
    ScanningWindow w(QStringLiteral("偏小=1\n自动保存=1\n提示界面=1\n"));
    w.scanner.refuseAcquire = kScanCancelled;
    w.press(MainButton::PlainScan);
    EXPECT_TRUE(w.prompts.shown.empty()) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();

    w.scanner.refuseAcquire.clear();
    w.scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")});
    w.press(MainButton::PlainScan);
    ASSERT_EQ(w.prompts.shown.size(), 1u) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.prompts.shown[0].text, QStringLiteral("扫描失败：扫描仪卡纸"));
    EXPECT_TRUE(w.window->saving().list().allPaths().isEmpty());
}

TEST(ScanPages, PagesOfOneAcquisitionAreHandledOneAtATime) {
    // The low-resolution warning runs a modal loop; the feeder's next sheet arrives inside it.
    ScanningWindow w;
    // open counts prompts currently inside onShow, and deepest records its peak. The second sheet
    // is emitted from inside the first prompt, so deepest staying at 1 shows that sheet waited for
    // the prompt to close instead of nesting a new one.
    int open = 0, deepest = 0;
    w.prompts.onShow = [&](const ScriptedPrompts::Shown&) {
        deepest = std::max(deepest, ++open);
        if (w.prompts.shown.size() == 1)
            Q_EMIT w.scanner.imageEvent(FakeScanner::bmpPage(300, 200, Qt::blue));
        --open;
    };
    // With no 偏小 setting, the red sheet raises the low-resolution warning. The blue sheet emitted
    // from onShow later gets a warning of its own, giving two prompts in total.
    w.scanner.script.push_back({{FakeScanner::bmpPage(300, 200, Qt::red)}, {}, false});
    w.press(MainButton::PlainScan);
    // Cancelling ends the open-ended acquisition so the queued blue sheet can be handled by the
    // passes below.
    w.scanner.cancel();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(w.prompts.shown.size(), 2u);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(QColor(w.document().currentImage().pixel(5, 5)), QColor(Qt::blue)); // the last sheet wins
}

TEST(Preview, TheScrolledBoardStaysUnderTheRulers) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    // Showing the window gives the preview its real layout before the grab.
    w.window->show();
    w.scanner.script.push_back({{FakeScanner::bmpPage(1600, 1800, Qt::red)}});
    w.press(MainButton::PlainScan);
    w.preview().verticalScroll()->setValue(100);
    w.preview().horizontalScroll()->setValue(100);
    const QImage shot = w.preview().frame()->grab().toImage();
    const QColor red(Qt::red);
    // These points lie in the strips along the top and left edges and in the corner between them.
    // They must not be red even with the board scrolled by 100 each way, while (200, 200) lies
    // over the board.
    for (const QPoint at : {QPoint(60, 5), QPoint(5, 60), QPoint(5, 5), QPoint(300, 12), QPoint(12, 300)})
        EXPECT_NE(QColor(shot.pixel(at)), red) << at.x() << "," << at.y();
    EXPECT_EQ(QColor(shot.pixel(200, 200)), red); // the board itself is shown
}

TEST(NearColour, SumOfChannelDifferencesWithinTolerance) {
    // nearColour sums the absolute channel differences and is true only for a sum above 0 and at
    // most the tolerance. So 0xFAFAFA (15) and 0xF5F5F5 (30) are near, while 0xF5F5F4 (31),
    // 0xFFFFC8 (55) and white itself (0) are not.
    struct Case { quint32 pixel; bool near; };
    // Colours are 0x00BBGGRR; tolerance 30 against white.
    for (const Case& c : {Case{0xFAFAFA, true}, Case{0xFFFFFF, false}, Case{0xFFFFC8, false}, Case{0xF5F5F5, true},
                          Case{0xF5F5F4, false}})
        EXPECT_EQ(nearColour(c.pixel, 0xFFFFFF, 30), c.near) << std::hex << c.pixel;
    // A tolerance of 0 admits nothing, not even a total difference of 3.
    EXPECT_FALSE(nearColour(0xFEFEFE, 0xFFFFFF, 0));

    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(250, 250, 250));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(200, 255, 255));
    // Each near pixel is replaced by the target: 250,250,250 (sum 15) becomes white, and
    // 200,255,255 (sum 55) stays. The pure white pixel is not checked.
    snapNearColours(image, 0xFFFFFF, 30);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 0), qRgb(200, 255, 255));
}

} // namespace
} // namespace vellumo::test
