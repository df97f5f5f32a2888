#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "support/mainwindowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// The whole road of a page with the shipped demo scanner: refresh, choose, scan, board.
TEST(DemoScannerEndToEnd, RefreshThenPlainScanFillsTheBoard) {
    ASSERT_TRUE(useDemoScanner().ok());
    WindowDoubles doubles;
    doubles.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n"));
    doubles.settings.write(QStringLiteral("默认机器"), QStringLiteral("no longer attached"));
    QtPump pump;
    SaneScanner scanner;
    MainWindow window(doubles.services(pump, scanner));

    window.scanning().refresh();
    QComboBox* devices = window.devices().deviceList();
    ASSERT_EQ(devices->count(), 2);
    EXPECT_NE(devices->itemText(0), devices->itemText(1));
    EXPECT_EQ(devices->currentIndex(), 0);

    // The last chosen device is chosen again at the next refresh.
    devices->setCurrentIndex(1);
    Q_EMIT devices->activated(1);
    window.scanning().refresh();
    EXPECT_EQ(devices->currentIndex(), 1);

    window.devices().resolutionField()->setText(QStringLiteral("25"));
    window.pressMainButton(MainButton::PlainScan);
    const PageDocument& board = window.document();
    ASSERT_TRUE(pump.waitWhile([&] { return board.currentImage().isNull() && doubles.prompts.shown.empty(); }, 100, 300));
    EXPECT_TRUE(doubles.prompts.shown.empty()) << doubles.prompts.texts().join(QStringLiteral(" | ")).toStdString();
    // A4 at 25 dpi: 210 mm and 297 mm in whole pixels.
    EXPECT_NEAR(board.currentImage().width(), 207, 1);
    EXPECT_NEAR(board.currentImage().height(), 292, 1);
    EXPECT_EQ(board.board().width(), board.currentImage().width());
}

} // namespace
} // namespace vellumo::test
