/*
 * Drives the main window through scan-then-save scenarios against a fake scanner and a fake shell,
 * and checks three things: the files in the save folder, the scan list and its on-screen rows.
 * SavingWindow shortens timed waits before the fixture builds its window, then writes the
 * settings, names one device and refreshes the device list. scanAndSave presses the plain-scan
 * button and polls until the document reports it is free, which is how a test knows the automatic
 * save has finished. Each test pushes one script entry onto the scanner per scan it runs.
 */
#include "support/mainwindowfixture.h"
#include "imaging/picture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// One-second waits shrink to 10 ms; set before the window's pump is made.
struct ShortWaits {
    // ShortWaits is listed before MainWindowFixture among SavingWindow's bases, so this
    // constructor runs first. Its destructor runs last, after the fixture is gone, so the variable
    // does not carry over into the next test.
    ShortWaits() { qputenv("VELLUMO_TIME_SCALE", "0.01"); }
    ~ShortWaits() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

/// A settled window with one fake device.
struct SavingWindow : ShortWaits, MainWindowFixture {
    // extra is appended under the same [设置] section, so each of its lines must end with a newline.
    // Clicking refresh is what brings the fake scanner's source into the device list.
    explicit SavingWindow(const QString& extra) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n") + extra);
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        devices().refresh()->click();
    }
    /// A plain scan whose automatic save has run its course.
    void scanAndSave() {
        window->pressMainButton(MainButton::PlainScan);
        // checkFree() is only ok once nothing holds the document, so this waits out the automatic
        // save. Because ASSERT inside a void helper only returns from the helper, a caller keeps
        // running after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([this] { return document().checkFree().ok(); }, 5000));
    }
    QStringList savedFiles() {
        // Lists only regular files in the folder shown in the save panel, sorted by name. The
        // count therefore reflects what reached the disk, not the list's own bookkeeping.
        return QDir(savePanel().folderField()->text()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// Runs the whole scenario once per format index 0 to 3, each with a fresh window.
// extensions[format] is the suffix the saved files must carry; for example, 图片格式=3 must give .pdf.
TEST(SaveWorkflow, EveryPlainScanLandsInTheSaveFolderInTheChosenFormatAndInTheList) {
    const char* extensions[] = {".jpg", ".bmp", ".png", ".pdf"};
    for (int format = 0; format < 4; ++format) {
        SavingWindow w(QStringLiteral("自动保存=1\n图片格式=%1\n").arg(format));
        w.scanner.script.push_back({{FakeScanner::bmpPage(320, 240, Qt::darkGreen)}});
        w.scanner.script.push_back({{FakeScanner::bmpPage(320, 240, Qt::darkRed)}});
        w.scanAndSave();
        w.scanAndSave();

        const QStringList files = w.savedFiles();
        ASSERT_EQ(files.size(), 2) << extensions[format];
        ScanList& list = w.window->saving().list();
        ASSERT_EQ(list.count(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(list.pathAt(i).endsWith(QString::fromLatin1(extensions[format])));
            EXPECT_TRUE(QFileInfo::exists(list.pathAt(i)));
        }
        EXPECT_NE(list.pathAt(0), list.pathAt(1)); // same second, both pages kept
        // Row 1, the second entry, shows 2 in its first column, so rows are numbered from 1.
        EXPECT_EQ(w.window->saving().listPanel().view()->topLevelItem(1)->text(0), QStringLiteral("2"));
        // For the PDF format the colour check is skipped; only the jpg, bmp and png files are
        // reopened as pictures.
        if (format == 3)
            continue;
        // Each entry holds its own page: the first the green scan, the second the red one.
        const QColor expected[2] = {Qt::darkGreen, Qt::darkRed};
        for (int i = 0; i < 2; ++i) {
            const auto picture = Picture::fromFile(list.pathAt(i));
            ASSERT_TRUE(picture) << list.pathAt(i).toStdString();
            const QColor shown(picture->image().pixel(10, 10));
            // A tolerance of 12 per channel allows for lossy JPEG while still telling dark green
            // from dark red. Blue is not compared.
            EXPECT_NEAR(shown.red(), expected[i].red(), 12) << extensions[format] << " entry " << i;
            EXPECT_NEAR(shown.green(), expected[i].green(), 12) << extensions[format] << " entry " << i;
        }
    }
}

TEST(SaveWorkflow, ManualSaveOpenFolderDoubleClickAndTicks) {
    SavingWindow w(QString{});
    w.savePanel().saveAndOpen()->click(); // nothing scanned yet: refused, the folder still opens
    EXPECT_EQ(w.window->saving().list().count(), 0);
    // The shell fake records each URL it was asked to open; the first one must be the save folder
    // itself.
    ASSERT_EQ(w.shell.opened.size(), 1u);
    EXPECT_EQ(w.shell.opened[0].toLocalFile(), w.savePanel().folderField()->text());

    w.scanner.script.push_back({{FakeScanner::bmpPage(200, 100)}});
    w.window->pressMainButton(MainButton::PlainScan);
    // Lets the queued image event reach the document before the manual save, which is refused when
    // nothing has been scanned.
    QApplication::processEvents();
    w.savePanel().manualSave()->click();
    ScanList& list = w.window->saving().list();
    ASSERT_EQ(list.count(), 1);

    QTreeWidgetItem* row = w.window->saving().listPanel().view()->topLevelItem(0);
    // The row is made current before the double-click signal is emitted, as a real double-click
    // would do. The handler then opens the entry's file through the shell.
    w.window->saving().listPanel().view()->setCurrentItem(row);
    Q_EMIT w.window->saving().listPanel().view()->itemDoubleClicked(row, 0);
    ASSERT_EQ(w.shell.opened.size(), 2u);
    EXPECT_EQ(w.shell.opened[1].toLocalFile(), list.pathAt(0));

    w.window->saving().listPanel().selectAllItem()->trigger();
    EXPECT_TRUE(list.isTicked(0));
    w.window->saving().listPanel().invertItem()->trigger();
    EXPECT_FALSE(list.isTicked(0));
    // Inverting updates the row's check box as well as the list's tick state.
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    row->setCheckState(0, Qt::Checked); // the user's own click on the box
    EXPECT_TRUE(list.isTicked(0));

    // With the file behind the entry deleted, the next double-click reports 文件不存在 and opens
    // nothing, so the shell count stays at 2.
    QFile::remove(list.pathAt(0));
    Q_EMIT w.window->saving().listPanel().view()->itemDoubleClicked(row, 0);
    EXPECT_EQ(w.prompts.shown.back().text, QStringLiteral("文件不存在"));
    EXPECT_EQ(w.shell.opened.size(), 2u);
}

// Only entry 1 is ticked, so the compose button must hand the replaced composePdf procedure
// exactly that one path. The lambda captures composed by reference to observe the call.
TEST(SaveWorkflow, ToolbarComposeCollectsTheTickedEntries) {
    SavingWindow w(QStringLiteral("自动保存=1\n"));
    QStringList composed;
    w.window->procedures().composePdf = [&](const QStringList& paths) { composed = paths; };
    w.scanner.script.push_back({{FakeScanner::bmpPage(200, 100)}});
    w.scanner.script.push_back({{FakeScanner::bmpPage(200, 100)}});
    w.scanAndSave();
    w.scanAndSave();
    ScanList& list = w.window->saving().list();
    ASSERT_EQ(list.count(), 2);
    list.setTicked(1, true);
    w.window->pressMainButton(MainButton::Compose);
    EXPECT_EQ(composed, QStringList{list.pathAt(1)});
}

} // namespace
} // namespace vellumo::test
