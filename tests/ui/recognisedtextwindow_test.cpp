/*
 * Runs the recognised-text window on a real Tesseract worker. The text is read off the UI thread,
 * then copied to the clipboard and saved as UTF-8. A blank page yields no text, a disabled save
 * button and no prompt.
 */
#include "ui/recognisedtextwindow.h"
#include "recognition/recognitionworkers.h"
#include "recognition/tesseractengine.h"
#include "support/buttons.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"
#include "support/textpage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>

using namespace vellumo;
using vellumo::test::findButton;
using vellumo::test::squeezed;

namespace {

class RecognisedTextWindowTest : public ::testing::Test {
protected:
    bool waitForText(RecognisedTextWindow& window) {
        // The spy is made before isFinished() is asked, so a recognised signal sent between the
        // two is not missed; reading may take up to two minutes.
        QSignalSpy done(&window, &RecognisedTextWindow::recognised);
        return window.isFinished() || done.wait(120000);
    }

    vellumo::test::TempHome m_home;
    vellumo::test::ScriptedPrompts m_prompts;
    RecognitionWorkers m_workers{openTesseract, 1};
    RecognitionSetup m_setup{kDefaultRecognitionLanguages, {}};
};

} // namespace

TEST_F(RecognisedTextWindowTest, ShowsThePagesTextWhichCopiesAndSavesAsUtf8) {
    RecognisedTextWindow window(test::textPage(), m_setup, m_workers, m_prompts);
    QPushButton* copy = findButton(&window, QStringLiteral("复制"));
    QPushButton* save = findButton(&window, QStringLiteral("保存为TXT"));
    ASSERT_TRUE(copy && save);
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("复制"));
    EXPECT_EQ(save->accessibleName(), QStringLiteral("保存为TXT"));
    // The constructor only starts the work, so the text is not ready yet.
    EXPECT_FALSE(window.isFinished()); // read on a worker, not in the constructor

    ASSERT_TRUE(waitForText(window));
    for (const QString& line : test::kTextPageLines)
        EXPECT_TRUE(squeezed(window.text()).contains(squeezed(line))) << window.text().toStdString();

    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window.text());
    const QString txt = m_home.root() + QStringLiteral("/page.txt");
    m_prompts.saveFileAnswers.push_back(txt);
    save->click();
    EXPECT_EQ(test::fileBytes(txt), window.text().toUtf8());
    // The save-file request is the only prompt; no message follows a successful save.
    EXPECT_TRUE(m_prompts.shown.size() == 1 && m_prompts.shown[0].kind == QStringLiteral("savefile"));
}

TEST_F(RecognisedTextWindowTest, BlankPageShowsNoTextAndNoError) {
    QImage blank(1240, 1754, QImage::Format_RGB32);
    blank.fill(Qt::white);
    RecognisedTextWindow window(blank, m_setup, m_workers, m_prompts);

    ASSERT_TRUE(waitForText(window));
    EXPECT_EQ(window.text(), QString());
    // With no text there is nothing to save, so the save button is disabled.
    EXPECT_FALSE(findButton(&window, QStringLiteral("保存为TXT"))->isEnabled());
    EXPECT_TRUE(m_prompts.shown.empty());
}
