/*
 * Checks the Compose button with JPEG auto-save on. It must open the PDF compose window over the
 * ticked scans in list order and write the PDF in the order shown after a move. Three scans of
 * different sizes are saved, ticked and composed, and the page sizes are then read back with the
 * pdfinfo tool.
 */
#include "support/mainwindowfixture.h"
#include "ui/pdfcomposewindow.h"
#include "support/buttons.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// As ComposingWindow's first base, it sets the time scale before the fixture and window are built
// and clears it only after they are destroyed.
struct ShortWaits {
    ShortWaits() { qputenv("VELLUMO_TIME_SCALE", "0.01"); }
    ~ShortWaits() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

/// A window that saves every plain scan as a JPEG, with one fake device.
struct ComposingWindow : ShortWaits, MainWindowFixture {
    ComposingWindow() {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n自动保存=1\n图片格式=0\n"));
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        devices().refresh()->click();
    }
};

TEST(PdfCompose, ButtonEightComposesTheTickedScansInTheShownOrder) {
    ComposingWindow w;
    const QSize sizes[] = {{320, 240}, {200, 300}, {260, 260}};
    for (const QSize& size : sizes) {
        w.scanner.script.push_back({{FakeScanner::bmpPage(size.width(), size.height())}});
        w.window->pressMainButton(MainButton::PlainScan);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.document().checkFree().ok(); }, 5000));
    }
    ScanList& list = w.window->saving().list();
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i)
        list.setTicked(i, true);

    const QString pdf = w.home.root() + QStringLiteral("/scans.pdf");
    // The scripted answer to the save-file question, which says where the PDF goes.
    w.prompts.saveFileAnswers.push_back(pdf);
    QStringList shown;
    // The zero-delay timer fires once an event loop runs, here inside the press below while the
    // compose window is modal. It records the shown pages, moves page 1 right, presses 生成 and
    // closes the window.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<PdfComposeWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = window->pages().pages();
        window->moveRight(); // page 1 goes behind page 2
        findButton(window, "生成")->click();
        window->close();
    });
    w.window->pressMainButton(MainButton::Compose);
    EXPECT_EQ(shown, list.tickedPaths());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(w.prompts.shown.back().icon, PromptIcon::Information);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    std::vector<QSizeF> pages;
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // The first scan went behind the second.
    const QSize order[] = {sizes[1], sizes[0], sizes[2]};
    ASSERT_EQ(pages.size(), 3u) << out.toStdString();
    for (size_t i = 0; i < 3; ++i) {
        // Each PDF size is the scan's pixel size divided by 1.333; the 200 by 300 scan, now first,
        // should give about 150.04 by 225.06.
        EXPECT_NEAR(pages[i].width(), order[i].width() / 1.333, 0.011) << "page " << i + 1;
        EXPECT_NEAR(pages[i].height(), order[i].height() / 1.333, 0.011) << "page " << i + 1;
    }
}

} // namespace
} // namespace vellumo::test
