#include "mainwindowfixture.h"
#include "imaging/bmpcodec.h"
#include "settings/gbk.h"
#include "platform/scanner.h"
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
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A settled window with two fake devices, the first one chosen.
struct ScanningWindow : MainWindowFixture {
    explicit ScanningWindow(const QString& extraSettings = {}) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n") + extraSettings);
        scanner.sources = {QStringLiteral("Noname frontend-tester"), QStringLiteral("Noname frontend-tester (test:1)")};
        open();
        ui().refresh->click();
    }
    /// Presses a main toolbar button and lets the queued image events run.
    void press(int index) {
        window->pressMainButton(index);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

/// A page whose top half is `top` and bottom half white.
QByteArray halfPage(int width, int height, QColor top, bool topHalf) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, topHalf ? 0 : height / 2, width, height / 2, top);
    return encodeBmp(image);
}

TEST(DeviceRefresh, ReselectsTheLastChosenDeviceOrTheFirst) {
    struct Case { const char* stored; int expected; };
    for (const Case& c : {Case{"Noname frontend-tester (test:1)", 1}, Case{"removed scanner", 0}, Case{"", 0}}) {
        ScanningWindow w(QStringLiteral("默认机器=") + QString::fromUtf8(c.stored) + QStringLiteral("\n"));
        EXPECT_EQ(w.ui().deviceList->count(), 2);
        EXPECT_EQ(w.ui().deviceList->currentIndex(), c.expected) << c.stored;
        EXPECT_TRUE(w.prompts.shown.empty());
    }
}

TEST(DeviceRefresh, AScannerFacilityThatCannotStartIsReportedInsteadOfRunningDetection) {
    MainWindowFixture w;
    w.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    w.scanner.sources = {QStringLiteral("Noname frontend-tester")};
    w.scanner.refuseRefresh = QStringLiteral("无法初始化扫描仪接口 (sane_init: Error during device I/O)");
    w.open();
    w.ui().refresh->click();

    ASSERT_EQ(w.prompts.shown.size(), 1u) << w.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.prompts.shown[0].text, w.scanner.refuseRefresh);
    EXPECT_EQ(w.prompts.shown[0].icon, PromptIcon::Error);
    EXPECT_TRUE(w.shell.started.empty());  // the detection helper was not run
    EXPECT_EQ(w.ui().deviceList->count(), 0);
}

TEST(ScanWorkflow, PlainScanFillsBoardAndCurrentImageAndAppliesSettings) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.ui().resolution->setText(QStringLiteral("75"));
    w.scanner.script.push_back({{FakeScanner::bmpPage(620, 877, Qt::red)}});
    w.press(0);

    const CompositionBoard& board = w.window->scanning().board();
    EXPECT_EQ(board.surface().width(), 620);
    EXPECT_EQ(board.surface().height(), 877);
    EXPECT_EQ(board.currentImage().size(), QSize(620, 877));
    EXPECT_EQ(QColor(board.currentImage().pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(w.ui().board->size(), QSize(620, 877));
    EXPECT_EQ(w.context().state.scan.hostState, QStringLiteral("0"));
    ASSERT_EQ(w.scanner.acquisitions.size(), 1u);
    EXPECT_EQ(w.scanner.acquisitions[0].resolution, 75);
    EXPECT_EQ(w.scanner.acquisitions[0].pixelType, 2);
    ASSERT_TRUE(w.scanner.acquisitions[0].frame);
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[2], 210 * 0.0393701, 1e-9);
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[3], 297 * 0.0393701, 1e-9);
    EXPECT_FALSE(w.scanner.acquisitions[0].showDialog);
    EXPECT_EQ(w.ui().verticalScroll->maximum(), std::max(0, 877 - w.ui().verticalScroll->height()));
}

TEST(ScanWorkflow, CustomFrameAndTurnByNinetyDegrees) {
    ScanningWindow w(QStringLiteral("偏小=1\n自动旋转=90\n提示界面=1\n"));
    w.ui().paperSize->setCurrentIndex(2);
    Q_EMIT w.ui().paperSize->activated(2);
    w.ui().paperWidth->setText(QStringLiteral("100"));
    w.ui().paperHeight->setText(QStringLiteral("150"));
    w.scanner.script.push_back({{halfPage(248, 350, Qt::blue, true)}});
    w.press(0);
    const QImage page = w.window->scanning().board().currentImage();
    ASSERT_EQ(page.size(), QSize(350, 248));
    // Turned clockwise: the blue top half now lies on the right.
    EXPECT_EQ(QColor(page.pixel(340, 124)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(10, 124)), QColor(Qt::white));
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[2], 100 * 0.0393701, 1e-9);
    EXPECT_NEAR((*w.scanner.acquisitions[0].frame)[3], 150 * 0.0393701, 1e-9);
    EXPECT_TRUE(w.scanner.acquisitions[0].showDialog);
}

TEST(ScanWorkflow, OverlayCombinesTwoScansThroughTheTransparentColour) {
    ScanningWindow w(QStringLiteral("偏小=1\n扫描叠加=1\n白色透明=16777215\n色差值=30\n"));
    w.scanner.script.push_back({{halfPage(200, 300, Qt::black, true)}});
    w.scanner.script.push_back({{halfPage(200, 300, Qt::blue, false)}});
    w.press(0);
    w.press(0);
    const QImage page = w.window->scanning().board().currentImage();
    EXPECT_EQ(QColor(page.pixel(100, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(100, 250)), QColor(Qt::blue));
}

TEST(ScanWorkflow, BackgroundPictureShowsWhereThePageIsWhite) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    QImage background(50, 50, QImage::Format_RGB32);
    background.fill(Qt::green);
    const QString file = w.home.root() + QStringLiteral("/background.png");
    ASSERT_TRUE(background.save(file));
    w.ui().background->setText(file);
    w.scanner.script.push_back({{halfPage(200, 300, Qt::black, true)}});
    w.press(0);
    const QImage page = w.window->scanning().board().currentImage();
    EXPECT_EQ(QColor(page.pixel(100, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(100, 250)), QColor(Qt::green));

    // A file that is not a picture is reported, and the page is still shown.
    w.ui().background->setText(w.home.settingsPath());
    w.scanner.script.push_back({{halfPage(200, 300, Qt::red, true)}});
    w.press(0);
    EXPECT_EQ(QColor(w.window->scanning().board().currentImage().pixel(100, 250)), QColor(Qt::white));
    EXPECT_TRUE(w.prompts.texts().last().startsWith(QStringLiteral("背景图片无法使用")));
}

TEST(ScanWorkflow, LowResolutionWarningUntilCancelled) {
    ScanningWindow w;
    const QString warning = QStringLiteral(
        "系统检测到图片分辨率偏小，如果图片过小无法正常浏览请设置扫描分辨率，建议设置 300 。点击【取消】后续将不再提示");
    w.prompts.confirmAnswers = {true, false};
    for (int width : {1000, 1200, 1000, 1000, 1000})
        w.scanner.script.push_back({{FakeScanner::bmpPage(width, 800)}});
    for (int i = 0; i < 5; ++i)
        w.press(0);
    EXPECT_EQ(w.prompts.count(warning), 2); // OK, not for 1200 wide, Cancel, then never again
    EXPECT_EQ(w.settings.text(QStringLiteral("偏小")), QStringLiteral("1"));
}

TEST(ScanWorkflow, DebugLinesForButtonAndImage) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.menus().debug->trigger();
    w.scanner.script.push_back({{FakeScanner::bmpPage(300, 200)}});
    w.press(0);
    QFile log(w.home.program() + QStringLiteral("/ts.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = gbk::decode(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("   操作按键 【 0 】")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("   获取到图像 宽度【 300 】  高度【 200 】")));
}

TEST(ScanWorkflow, BackendErrorIsReportedAndTheNextScanWorks) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")});
    w.scanner.script.push_back({{FakeScanner::bmpPage(400, 500)}});
    w.press(0);
    ASSERT_FALSE(w.prompts.shown.empty());
    EXPECT_EQ(w.prompts.shown.back().icon, PromptIcon::Error);
    EXPECT_TRUE(w.prompts.shown.back().text.contains(QStringLiteral("扫描仪卡纸")));
    EXPECT_EQ(w.context().state.scan.hostState, QStringLiteral("0"));
    w.press(0);
    EXPECT_EQ(w.window->scanning().board().currentImage().size(), QSize(400, 500));
}

TEST(ScanWorkflow, CancelledOptionsDialogIsQuietAndARefusedScanIsReported) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.scanner.refuseAcquire = kScanCancelled;
    w.press(0);
    EXPECT_TRUE(w.prompts.shown.empty());
    EXPECT_EQ(w.context().state.scan.hostState, QStringLiteral("0"));
    EXPECT_TRUE(w.context().state.scan.acquisitionFailed);

    w.scanner.refuseAcquire = QStringLiteral("设备忙");
    w.press(0);
    ASSERT_EQ(w.prompts.shown.size(), 1u);
    EXPECT_TRUE(w.prompts.shown[0].text.contains(QStringLiteral("设备忙")));
    EXPECT_EQ(w.prompts.shown[0].icon, PromptIcon::Error);
}

TEST(ScanWorkflow, CopyPrintsTheBoardOrReportsAMissingPrinter) {
    ScanningWindow w(QStringLiteral("偏小=1\n"));
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 300, Qt::blue)}});
    w.press(1);
    ASSERT_EQ(w.printer.pages.size(), 1u);
    EXPECT_EQ(w.printer.pages[0].size(), QSize(500, 300));
    EXPECT_FALSE(w.context().state.scan.flags.copyPending);

    w.printer.refuse = QStringLiteral("没有找到默认打印机");
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 300, Qt::blue)}});
    w.press(1);
    EXPECT_EQ(w.prompts.shown.back().text, QStringLiteral("没有找到默认打印机"));
    EXPECT_EQ(w.prompts.shown.back().icon, PromptIcon::Error);
}

TEST(NearColour, SumOfChannelDifferencesWithinTolerance) {
    struct Case { quint32 pixel; bool near; };
    // Colours are 0x00BBGGRR; tolerance 30 against white.
    for (const Case& c : {Case{0xFAFAFA, true}, Case{0xFFFFFF, false}, Case{0xFFFFC8, false}, Case{0xF5F5F5, true},
                          Case{0xF5F5F4, false}})
        EXPECT_EQ(nearColour(c.pixel, 0xFFFFFF, 30), c.near) << std::hex << c.pixel;
    EXPECT_FALSE(nearColour(0xFEFEFE, 0xFFFFFF, 0));

    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(250, 250, 250));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(200, 255, 255));
    snapNearColours(image, 0xFFFFFF, 30);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 0), qRgb(200, 255, 255));
}

} // namespace
} // namespace vellumo::test
