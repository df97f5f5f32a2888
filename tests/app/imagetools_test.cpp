/*
 * Exercises the image toolbar on a page brought in by a scan from the fake scanner. Each tool's
 * effect is read back from a file written by a manual save, so the tests check what reaches the
 * disk and not only what the preview shows. The fixture scans a half-red page once; saved() adds a
 * list entry on every call and reloads it. Modal windows such as crop are answered by zero-delay
 * timers set before the button is pressed.
 */
#include "support/mainwindowfixture.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "support/buttons.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A window with one scanned 1200 × 1600 page: red on its left half, white on its right.
struct ScannedWindow : MainWindowFixture {
    ScannedWindow() {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n图片格式=2\n"));
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        open();
        devices().refresh()->click();
        // Left half (x 0–599) red, right half white, so every turn or crop can be checked by where
        // the red lies.
        QImage page(1200, 1600, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).fillRect(0, 0, 600, 1600, Qt::red);
        scanner.script.push_back({{encodeBmp(page)}});
        window->pressMainButton(MainButton::PlainScan);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    /// Saves by hand (PNG) and reads the file back.
    QImage saved() {
        savePanel().manualSave()->click();
        const ScanList& list = window->saving().list();
        const auto picture = Picture::fromFile(list.pathAt(list.count() - 1));
        // A null image when the file cannot be read, so the size checks then fail.
        return picture ? picture->image() : QImage();
    }
};

TEST(ImageTools, EachToolChangesThePageAndASaveWritesIt) {
    ScannedWindow w;
    ASSERT_EQ(w.document().currentImage().size(), QSize(1200, 1600));
    // Moved off 0 so that the reset a tool makes can be seen.
    w.preview().verticalScroll()->setValue(200);

    w.window->pressImageButton(ImageButton::TurnRight);
    QImage page = w.saved();
    ASSERT_EQ(page.size(), QSize(1600, 1200));
    // Turning right puts the left half on top: the 1600-wide page is red above y 600 and white
    // below.
    EXPECT_EQ(QColor(page.pixel(800, 100)), QColor(Qt::red));   // the red half now on top
    EXPECT_EQ(QColor(page.pixel(800, 1100)), QColor(Qt::white));
    EXPECT_EQ(w.preview().verticalScroll()->value(), 0);          // every tool resets the view
    EXPECT_EQ(w.preview().board()->size(), QSize(1600, 1200));

    w.window->pressImageButton(ImageButton::TurnLeft);
    EXPECT_EQ(w.saved().size(), QSize(1200, 1600));

    // One queued answer: the first free turn gets 90, the second finds none and counts as
    // cancelled.
    w.prompts.numberAnswers = {90};
    w.window->pressImageButton(ImageButton::FreeTurn);
    EXPECT_EQ(w.prompts.shown.back().text, QStringLiteral("请输入旋转角度"));
    EXPECT_EQ(w.prompts.shown.back().title, QStringLiteral("旋转角度|0"));
    // 90 degrees swaps width and height: 1200 × 1600 becomes 1600 × 1200.
    EXPECT_EQ(w.saved().size(), QSize(1600, 1200));
    w.window->pressImageButton(ImageButton::FreeTurn); // cancelled: nothing turns
    EXPECT_EQ(w.document().currentImage().size(), QSize(1600, 1200));

    // Fit shows the page smaller; the current image, and so the save, keep the full page.
    w.window->pressImageButton(ImageButton::FitToView);
    EXPECT_LE(w.preview().board()->width(), w.preview().horizontalScroll()->width());
    EXPECT_EQ(w.saved().size(), QSize(1600, 1200));
    w.window->pressImageButton(ImageButton::NaturalSize);
    EXPECT_EQ(w.preview().board()->size(), QSize(1600, 1200));
}

TEST(ImageTools, CropKeepsTheSelectionAndACancelKeepsThePage) {
    ScannedWindow w;
    // The crop window is modal: press its button, or close it, once it is up.
    auto answer = [](bool confirm) {
        // A zero delay runs the lambda from the modal window's own event loop, once that window is
        // up.
        QTimer::singleShot(0, [confirm] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            if (!confirm) {
                window->close();
                return;
            }
            if (QPushButton* crop = findButton(window, QStringLiteral("裁减")))
                crop->click();
        });
    };
    answer(false);
    w.window->pressImageButton(ImageButton::Crop);
    EXPECT_EQ(w.document().currentImage().size(), QSize(1200, 1600));

    answer(true);
    w.window->pressImageButton(ImageButton::Crop);
    const QImage page = w.saved();
    EXPECT_LT(page.width(), 1200);
    EXPECT_LT(page.height(), 1600);
    EXPECT_EQ(page.size(), w.document().currentImage().size());
    // The crop resets the rotation base to the cropped page, so later turns start from it.
    EXPECT_EQ(w.document().rotationBase().base, w.document().currentImage());
    // A quarter of the way across, the cropped page is still in its red part.
    EXPECT_EQ(QColor(page.pixel(page.width() / 4, page.height() / 2)), QColor(Qt::red));
}

TEST(ImageTools, BrightnessAppliesToThePageShownAtItsOwnSize) {
    ScannedWindow w;
    w.window->pressImageButton(ImageButton::FitToView);
    w.window->pressImageButton(ImageButton::Brightness);
    ASSERT_TRUE(w.brightness().panel()->isVisibleTo(w.window.get()));
    w.brightness().slider()->setValue(150);
    w.brightness().doneButton()->click();
    EXPECT_FALSE(w.brightness().panel()->isVisibleTo(w.window.get()));
    const QImage page = w.saved();
    ASSERT_EQ(page.size(), QSize(1200, 1600));
    // Each channel rises by 50 and stops at 255, so white stays white.
    EXPECT_EQ(QColor(page.pixel(100, 100)), QColor(255, 50, 50)); // red lightened by 50
    EXPECT_EQ(QColor(page.pixel(1100, 100)), QColor(Qt::white));
    // The tool undoes the fit: the board is back at the page's own size.
    EXPECT_EQ(w.preview().board()->size(), QSize(1200, 1600));    // no longer fitted
    EXPECT_EQ(w.document().rotationBase().base, w.document().currentImage());
}

TEST(ImageTools, WithoutAPageNothingIsAskedAndNothingChanges) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    // Each of these tools needs a page, and none asks anything or opens its panel without one.
    for (ImageButton button : {ImageButton::Crop, ImageButton::TurnRight, ImageButton::TurnLeft, ImageButton::FreeTurn,
                               ImageButton::NaturalSize, ImageButton::FitToView,
                               ImageButton::Brightness})
        f.window->pressImageButton(button);
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_TRUE(f.document().currentImage().isNull());
    EXPECT_EQ(f.document().board().width(), 0);
    EXPECT_FALSE(f.brightness().panel()->isVisibleTo(f.window.get()));
}

} // namespace
} // namespace vellumo::test
