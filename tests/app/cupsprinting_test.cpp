// Copies printed the way a user's are: through Qt to the default destination of a real CUPS
// scheduler (a private one, on a Unix socket in the test's folder), whose queue keeps each job.
#include "imaging/bmpcodec.h"
#include "support/mainwindowfixture.h"
#include "support/privatecups.h"
#include "app/devicepanel.h"
#include "ui/qtprinter.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// Sets VELLUMO_TIME_SCALE for as long as the object lives; as the first base of CupsWindow it is
// built before the window and destroyed after it, so the window sees the variable for its whole
// life.
struct ShortWaits {
    ShortWaits() { qputenv("VELLUMO_TIME_SCALE", "0.01"); }
    ~ShortWaits() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

// Builds one card side as a BMP: a 300 × 200 white image with its left half (x 0–149) or right
// half (x 150–299) in the colour, so the two sides of an ID copy can be told apart.
QByteArray cardSide(QColor colour, bool left) {
    QImage side(300, 200, QImage::Format_RGB32);
    side.fill(Qt::white);
    QPainter(&side).fillRect(left ? 0 : 150, 0, 150, 200, colour);
    return encodeBmp(side);
}

/// A main window on a fake scanner whose copies go to the default CUPS destination.
struct CupsWindow : ShortWaits, WindowDoubles {
    // Declared before window, so the private scheduler is up before the window is built and is
    // torn down after it.
    PrivateCups cups;
    QtPump pump;
    FakeScanner scanner;
    QtPrinter cupsPrinter;
    std::unique_ptr<MainWindow> window;

    CupsWindow() {
        // Removes VELLUMO_PRINT_TO so a value set outside the test takes no part in this run.
        qunsetenv("VELLUMO_PRINT_TO");
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n证件模式=0\n"));
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        window = std::make_unique<MainWindow>(AppServices{settings, prompts, pump, clock, shell, scanner, cupsPrinter,
                                                          home.program(), home.desktop(), 1000,
                                                          QStringList{QStringLiteral("127.0.5.1")}});
        // Refreshing lists the scripted source, which gives the scan buttons a chosen device.
        window->devices().refresh()->click();
    }
    /// Presses the button and waits until the scanner has delivered everything scripted.
    void press(MainButton button) {
        window->pressMainButton(button);
        // Returns once no acquisition runs and every scripted page is taken; the extra event
        // rounds let work queued after the last page, such as the print, run before the caller
        // checks.
        pump.waitWhile([&] { return scanner.isBusy() || !scanner.script.empty(); }, 10, 300);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QString lastMessage() const { return prompts.shown.empty() ? QString() : prompts.shown.back().text; }
};

TEST(CupsPrinting, APlainCopyAndATwoSidedIdCopyArriveAsOnePageEach) {
    CupsWindow w;
    // A non-empty error means the scheduler did not start, and every later check would be
    // meaningless.
    ASSERT_EQ(w.cups.error(), QString());
    ASSERT_TRUE(w.cups.addDefaultQueue(QStringLiteral("copies")));
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 700, Qt::blue)}});
    w.press(MainButton::Copy);
    w.scanner.script.push_back({{cardSide(Qt::red, true)}});
    w.scanner.script.push_back({{cardSide(Qt::blue, false)}});
    w.press(MainButton::IdCard);
    // Two jobs of one page each: the two card sides of the ID copy arrive as a single page.
    EXPECT_EQ(w.cups.arrivedPages(), (std::vector<int>{1, 1})) << w.prompts.texts().join(" | ").toStdString();
}

TEST(CupsPrinting, WithoutAPrinterTheCopyIsSaidAndThePageStays) {
    CupsWindow w;
    ASSERT_EQ(w.cups.error(), QString());
    w.scanner.script.push_back({{FakeScanner::bmpPage(500, 700, Qt::blue)}});
    w.press(MainButton::Copy);
    EXPECT_EQ(w.lastMessage(), QStringLiteral("没有找到默认打印机，请先安装打印机并设为默认打印机"));
    EXPECT_EQ(w.window->document().currentImage().size(), QSize(500, 700));
}

TEST(CupsPrinting, AStoppedQueueIsSaidKeepsThePageAndPrintsOnceRestarted) {
    CupsWindow w;
    ASSERT_EQ(w.cups.error(), QString());
    ASSERT_TRUE(w.cups.addDefaultQueue(QStringLiteral("copies")));
    ASSERT_TRUE(w.cups.setStopped(QStringLiteral("copies"), true));
    w.scanner.script.push_back({{FakeScanner::bmpPage(400, 600, Qt::green)}});
    w.press(MainButton::Copy);
    EXPECT_EQ(w.lastMessage(), QStringLiteral("默认打印机已停止，请在打印机设置中恢复后再复印"));
    EXPECT_EQ(w.window->document().currentImage().size(), QSize(400, 600));
    EXPECT_TRUE(w.cups.arrivedPages().empty());

    // Only one job arrives after the restart, so the refused copy left nothing waiting in the
    // queue.
    ASSERT_TRUE(w.cups.setStopped(QStringLiteral("copies"), false));
    w.scanner.script.push_back({{FakeScanner::bmpPage(400, 600, Qt::green)}});
    w.press(MainButton::Copy);
    EXPECT_EQ(w.cups.arrivedPages(), std::vector<int>{1});
}

} // namespace
} // namespace vellumo::test
