/*
 * Drives the path that turns JPEG pages into a PDF with a text layer. recogniseForPdf gives one
 * optional text layer per page plus a problem message, writePdf embeds the JPEGs and lays that
 * text over them, and writeSearchablePdf does both in one call. Each test starts with PDF
 * recognition switched on in a fresh settings home, and writes its page and its output under that
 * home. The cases cover readable text, missing language data, a blank page, cancellation and the
 * engine's pixel cap.
 */
#include "collection/pdfwriter.h"
#include "collection/searchablepdf.h"
#include "imaging/imageconverter.h"
#include "recognition/tesseractengine.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/scopedenv.h"
#include "support/textpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::ScopedEnv;
using vellumo::test::writeFileBytes;
using vellumo::test::kTextPageLines;
using vellumo::test::textPage;
using vellumo::test::pdfText;
using vellumo::test::squeezed;

namespace {

class SearchablePdfTest : public ::testing::Test {
protected:
    // Creates the program folder that the settings live in, then turns PDF recognition on for
    // every test in this fixture.
    void SetUp() override {
        QDir().mkpath(m_home.program());
        FlagSetting(m_settings, keys::kPdfRecognition).set(true);
    }

    QString jpegPage(const QString& name, const QImage& page) const {
        const QString path = m_home.root() + QLatin1Char('/') + name;
        auto bytes = encodeJpeg(page, 90);
        // A failed encode or write is reported here, but the path is still returned, so the test
        // goes on and fails at its own checks.
        EXPECT_TRUE(bytes && writeFileBytes(path, *bytes));
        return path;
    }

    test::TempHome m_home;
    Settings m_settings{m_home.program()};
    QString m_pdf = m_home.root() + QStringLiteral("/out.pdf");
};

} // namespace

TEST_F(SearchablePdfTest, PrintedLinesAreRecognisedAndComeBackFromThePdfOverTheUntouchedJpeg) {
    const QString jpeg = jpegPage(QStringLiteral("page.jpg"), textPage());

    const PdfTextLayers layers = recogniseForPdf({jpeg}, m_settings);
    ASSERT_EQ(layers.pages.size(), 1u);
    ASSERT_TRUE(layers.pages[0]) << layers.problem.toStdString();
    // Both sides go through squeezed before contains, so each expected line is matched in the same
    // normalised form as the recognised text.
    const QString recognised = squeezed(layers.pages[0]->text);
    for (const QString& line : kTextPageLines)
        EXPECT_TRUE(recognised.contains(squeezed(line))) << line.toStdString() << " not in " << recognised.toStdString();

    // An empty string from writePdf means success; anything else is error text that gtest prints.
    ASSERT_EQ(writePdf({jpeg}, m_pdf, m_home.program(), layers.pages), QString());
    const QString extracted = squeezed(pdfText(m_pdf));
    for (const QString& line : kTextPageLines)
        EXPECT_TRUE(extracted.contains(squeezed(line))) << line.toStdString() << " not in " << extracted.toStdString();
    // Byte containment shows the page went into the PDF without being decoded and re-encoded.
    EXPECT_TRUE(fileBytes(m_pdf).contains(fileBytes(jpeg))) << "the JPEG is not embedded byte for byte";
}

TEST_F(SearchablePdfTest, MissingLanguageDataNamesThePackagesAndThePdfIsWrittenWithoutText) {
    const QString empty = m_home.root() + QStringLiteral("/tessdata");
    QDir().mkpath(empty);
    // TESSDATA_PREFIX is where Tesseract looks for language data. Pointing it at an empty folder
    // makes every language missing, and ScopedEnv restores the old value when the test ends.
    const ScopedEnv data("TESSDATA_PREFIX", QFile::encodeName(empty));
    const QString jpeg = jpegPage(QStringLiteral("page.jpg"), textPage());

    const QString errors = writeSearchablePdf({jpeg}, m_pdf, m_home.program(), m_settings);

    EXPECT_TRUE(errors.contains(QStringLiteral("tesseract-ocr-chi-sim"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("tesseract-ocr-eng"))) << errors.toStdString();
    // Failed recognition does not stop the file: the JPEG is still embedded and the text layer
    // stays empty.
    EXPECT_TRUE(fileBytes(m_pdf).contains(fileBytes(jpeg)));
    EXPECT_EQ(squeezed(pdfText(m_pdf)), QString());
}

TEST_F(SearchablePdfTest, BlankPageGivesNoTextAndNoError) {
    QImage blank(1240, 1754, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString jpeg = jpegPage(QStringLiteral("blank.jpg"), blank);

    EXPECT_EQ(writeSearchablePdf({jpeg}, m_pdf, m_home.program(), m_settings), QString());
    EXPECT_EQ(squeezed(pdfText(m_pdf)), QString());
}

TEST_F(SearchablePdfTest, CancelledRecognitionLeavesNoFile) {
    const QString jpeg = jpegPage(QStringLiteral("page.jpg"), textPage());
    // The flag is already set before the call starts. The result must be an error and no PDF at
    // all, not a partial one.
    const auto cancel = std::make_shared<std::atomic_bool>(true);

    const QString errors = writeSearchablePdf({jpeg, jpeg, jpeg}, m_pdf, m_home.program(), m_settings, cancel);

    EXPECT_FALSE(errors.isEmpty());
    EXPECT_FALSE(QFile::exists(m_pdf));
}

TEST_F(SearchablePdfTest, PageOverTheSizeCapIsRefusedWithAMessage) {
    auto engine = openTesseract({kDefaultRecognitionLanguages, {}});
    ASSERT_TRUE(engine) << engine.error().toStdString();
    // The height is one row more than the cap allows at width 10000, so width times height exceeds
    // kMaxRecognisedPixels by construction. 8-bit grey keeps the buffer at one byte per pixel.
    const QImage huge(10000, int(kMaxRecognisedPixels / 10000) + 1, QImage::Format_Grayscale8);

    const Result<RecognisedPage> page = engine.value()->recognise(huge);

    ASSERT_FALSE(page);
    EXPECT_TRUE(page.error().contains(QStringLiteral("页面过大"))) << page.error().toStdString();
}
