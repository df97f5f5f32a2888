/*
 * Runs toolbar and menu workflows through a whole main window: the ID-card button under each mix
 * of its mode and auto-save settings, the menu item that captures background data, and feeder
 * batches in two modes on the demo scanner. The fake-scanner tests script card sides and wait
 * until the script is drained. The demo tests answer the modal batch windows from a 50 ms timer
 * started before the button is pressed, clicking through each window as its state allows.
 */
#include "app/feederworkflow.h"
#include "app/mainmenubar.h"
#include "imaging/bmpcodec.h"
#include "support/mainwindowfixture.h"
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "settings/settingkeys.h"
#include "scanning/backgroundcalibration.h"
#include "ui/feederpromptwindow.h"
#include "ui/feederrunwindow.h"

#include "../scanning/feederrig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// Waits shrink a hundredfold while the window lives.
struct ShortWaits {
    ShortWaits() { qputenv("VELLUMO_TIME_SCALE", "0.01"); }
    ~ShortWaits() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

// Two of these, left red then right blue, make one 300 × 200 card page with red at x 20 and blue
// at x 280.
QByteArray cardSide(QColor colour, bool left) {
    QImage side(300, 200, QImage::Format_RGB32);
    side.fill(Qt::white);
    QPainter(&side).fillRect(left ? 0 : 150, 0, 150, 200, colour);
    return encodeBmp(side);
}

// ShortWaits is the first base, so the variable is set before the fixture's window exists and
// removed only after the window is gone.
struct CardWindow : ShortWaits, MainWindowFixture {
    explicit CardWindow(const QString& extraSettings) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n") + extraSettings);
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        devices().refresh()->click();
    }
};

TEST(IdCardButton, TheSubModeDecidesBetweenPrintingAndSaving) {
    // Each case gives the settings added, how many pages must reach the fake printer and how many
    // entries the save list must gain.
    struct Case { const char* settings; size_t printed; int listed; };
    for (const Case& c : {Case{"证件模式=0\n", 1, 0}, Case{"证件模式=0\n证件复印自动保存=1\n", 1, 1},
                          Case{"证件模式=1\n", 0, 0}, Case{"证件模式=1\n证件扫描自动保存=1\n", 0, 1}}) {
        // A fresh window per case, so neither printed pages nor list entries carry over from the
        // case before.
        CardWindow w(QString::fromUtf8(c.settings));
        w.scanner.script.push_back({{cardSide(Qt::red, true)}});
        w.scanner.script.push_back({{cardSide(Qt::blue, false)}});
        w.window->pressMainButton(MainButton::IdCard);
        w.pump.waitWhile([&] { return w.scanner.isBusy() || !w.scanner.script.empty(); }, 10, 300);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // ASSERT ends the loop at the first wrong count, so pages[0] below is never read from an
        // empty list.
        ASSERT_EQ(w.printer.pages.size(), c.printed) << c.settings << w.prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(w.window->saving().list().count(), c.listed) << c.settings;
        const QImage page = w.document().currentImage();
        // Printed or saved, the board shows both sides on one page: the red left half from the
        // first scan, the blue right half from the second.
        EXPECT_EQ(QColor(page.pixel(20, 100)), QColor(Qt::red)) << c.settings;
        EXPECT_EQ(QColor(page.pixel(280, 100)), QColor(Qt::blue)) << c.settings;
        if (c.printed) {
            EXPECT_EQ(w.printer.pages[0].size(), QSize(300, 200));
        }
    }
}

TEST(BackgroundMenu, GetBackgroundDataFilesTheCaptureUnderDeviceAndResolutionText) {
    CardWindow w{QString()};
    // The leading zero matters: the file name below takes the field's text as typed, not its
    // number.
    w.devices().resolutionField()->setText(QStringLiteral("0150"));
    w.scanner.script.push_back({{FakeScanner::bmpPage(120, 90, QColor(230, 228, 225))}});
    w.menus().items().getBackground->trigger();
    w.pump.waitWhile([&] { return w.scanner.isBusy() || !w.scanner.script.empty(); }, 10, 300);
    QApplication::processEvents();
    // Program folder, then device name, '&', resolution text and ".db".
    const QString file = w.home.program() + QStringLiteral("/Noname frontend-tester&0150.db");
    ASSERT_TRUE(QFile::exists(file)) << w.prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(w.document().currentImage().isNull()); // background data is no page
    EXPECT_FALSE(w.scanner.acquisitions[0].showDialog);
}

/// A main window on the demo scanner (SANE's test backend, whose feeder runs empty after ten
/// sheets) at 25 dpi, saving as PDF until a batch makes it JPG.
struct DemoWindow : WindowDoubles {
    QtPump pump;
    SaneScanner scanner;
    std::unique_ptr<MainWindow> window;

    explicit DemoWindow(const char* feederMode) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n输稿器模式=") +
                           QString::fromUtf8(feederMode) + QStringLiteral("\n"));
        window = std::make_unique<MainWindow>(services(pump, scanner));
        window->scanning().refresh();
        window->devices().resolutionField()->setText(QStringLiteral("25"));
        window->savePanel().chooseFormat(3);
        // One entry exists before the batch, so ten demo sheets bring the list to 11.
        window->saving().list().append(home.root() + QStringLiteral("/earlier.jpg"));
    }
    QString shown() const { return prompts.texts().join(QStringLiteral(" | ")); }
    /// Presses button 4 with `drive` called every 50 ms while the batch's window is open.
    void runBatch(const std::function<void(QWidget* modal, QTimer& driver)>& drive) {
        // Lives in this frame and is captured by reference, as drive is, so both stay usable only
        // until runBatch returns.
        QTimer driver;
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget())
                drive(modal, driver);
        });
        // Started before the press so its ticks reach the modal windows the press opens; ticks
        // with no modal window do nothing.
        driver.start();
        window->pressMainButton(MainButton::FeederBatch);
    }
};

TEST(FeederBatchWithTheDemoScanner, ModeOneListsTenSheetsAndComposesThemIntoATenPagePdf) {
    ASSERT_TRUE(useDemoScanner().ok());
    DemoWindow w("1");
    std::optional<std::vector<double>> pages;
    bool composing = false;
    w.runBatch([&](QWidget* modal, QTimer& driver) {
        auto* prompt = qobject_cast<FeederPromptWindow*>(modal);
        // Nothing is clicked while the scanner is still busy with a sheet.
        if (!prompt || w.scanner.isBusy())
            return;
        if (!composing) { // the PDF comes once the last sheets are saved
            prompt->composeButton()->click();
            composing = true;
            return;
        }
        const QString folder = w.window->savePanel().folder();
        // The PDF appears in the save folder only once composing ends, so each tick looks again
        // until one is there.
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (files.isEmpty())
            return;
        driver.stop();
        // More than one PDF leaves pages empty, which the assert below then fails.
        if (files.size() == 1)
            pages = pdfPageWidths(folder + QLatin1Char('/') + files[0]);
        prompt->stopButton()->click();
    });

    EXPECT_EQ(w.window->saving().list().count(), 11) << w.shown().toStdString();
    EXPECT_TRUE(w.prompts.shown.empty()) << w.shown().toStdString();
    // JPG is chosen as the user would choose it: kept for the next start, its quality settable.
    EXPECT_EQ(w.window->savePanel().format(), 0);
    EXPECT_EQ(w.settings.text(keys::kImageFormat), QStringLiteral("0"));
    EXPECT_TRUE(w.window->savePanel().qualitySlider()->isEnabled());
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 10u);
    EXPECT_TRUE(w.window->document().checkFree());
}

TEST(FeederBatchWithTheDemoScanner, ModeTwoTakesSheetBySheetUntilTheFeederIsEmpty) {
    ASSERT_TRUE(useDemoScanner().ok());
    DemoWindow w("2");
    bool started = false;
    w.runBatch([&](QWidget* modal, QTimer& driver) {
        auto* window = qobject_cast<FeederRunWindow*>(modal);
        if (!window)
            return;
        if (!started) {
            // With 0 in the count field the run goes on until the demo feeder empties, after ten
            // sheets, as checked below.
            window->countField()->setText(QStringLiteral("0"));
            window->startButton()->click();
            started = true;
        } else if (w.window->feeder().feederRun().state() == FeederRunState::Idle) {
            driver.stop();
            window->reject();
        }
    });

    EXPECT_EQ(w.window->feeder().feederRun().sheetsTaken(), 10) << w.shown().toStdString();
    // The run holds the page until its last sheet is saved and listed, which the event loop hears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->document().holder().isEmpty(); }, 10000));
    EXPECT_EQ(w.window->saving().list().count(), 11);
    EXPECT_TRUE(w.prompts.shown.empty()) << w.shown().toStdString(); // the empty feeder ends the run quietly
}

} // namespace
} // namespace vellumo::test
