/*
 * Checks 生成 in the PDF window with the PDF recognition setting on. It must read each page's text
 * on a worker and write a PDF that carries both the original JPEG and that text. Cancelling the
 * progress dialog part-way must leave no file behind. The fixture turns the flag on, writes a text
 * page as a JPEG and queues the output path as the save answer.
 */
#include "ui/pdfcomposewindow.h"
#include "imaging/imageconverter.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "support/buttons.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"
#include "support/textpage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::findButton;
using vellumo::test::squeezed;

namespace {

/// "生成" in the PDF window with "PDF文字识别" on.
class SearchablePdfWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(m_home.program());
        FlagSetting(m_settings, keys::kPdfRecognition).set(true);
        auto bytes = encodeJpeg(test::textPage(), 85);
        ASSERT_TRUE(bytes && test::writeFileBytes(m_jpeg, *bytes));
        m_prompts.saveFileAnswers.push_back(m_pdf);
    }

    vellumo::test::TempHome m_home;
    vellumo::test::ScriptedPrompts m_prompts;
    // Members are built in declaration order, so m_home exists before the settings and both paths
    // use it.
    Settings m_settings{m_home.program()};
    QString m_jpeg = m_home.root() + QStringLiteral("/page.jpg");
    QString m_pdf = m_home.root() + QStringLiteral("/out.pdf");
};

} // namespace

TEST_F(SearchablePdfWindowTest, GenerateWritesThePageWithItsTextAfterReadingItOffTheUiThread) {
    PdfComposeWindow window({m_jpeg}, m_prompts, m_home.program(), nullptr, &m_settings);
    QSignalSpy generated(&window, &PdfComposeWindow::generated);

    findButton(&window, QStringLiteral("生成"))->click();
    // The click returns while the pages are still being read, so nothing has been written yet.
    EXPECT_FALSE(QFile::exists(m_pdf)); // still being read
    ASSERT_TRUE(generated.wait(120000));

    const QString text = squeezed(test::pdfText(m_pdf));
    for (const QString& line : test::kTextPageLines)
        EXPECT_TRUE(text.contains(squeezed(line))) << text.toStdString();
    // The JPEG's bytes appear unchanged inside the PDF.
    EXPECT_TRUE(fileBytes(m_pdf).contains(fileBytes(m_jpeg)));
    ASSERT_FALSE(m_prompts.shown.empty());
    EXPECT_EQ(m_prompts.shown.back().text, QStringLiteral("PDF文件已生成：%1").arg(m_pdf));
}

TEST_F(SearchablePdfWindowTest, CancelDuringTheReadingWritesNoFile) {
    PdfComposeWindow window({m_jpeg, m_jpeg, m_jpeg}, m_prompts, m_home.program(), nullptr, &m_settings);
    findButton(&window, QStringLiteral("生成"))->click();
    auto* progress = window.findChild<QProgressDialog*>();
    ASSERT_TRUE(progress);

    progress->cancel();
    // Waits for a message, skipping the save-file record that is already there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_prompts.shown.empty() && m_prompts.shown.back().kind == "message"; },
                                120000));

    EXPECT_EQ(m_prompts.shown.back().text, QStringLiteral("已取消，PDF文件没有生成"));
    EXPECT_FALSE(QFile::exists(m_pdf));
    // Neither a .pdf nor any partial or hidden file may be left in the home root.
    EXPECT_TRUE(QDir(m_home.root()).entryList({QStringLiteral("*.pdf*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty());
}
