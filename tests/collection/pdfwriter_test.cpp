/*
 * Checks writePdf, which turns a list of picture files into one PDF at a target path and returns
 * error lines for the files it could not use, or an empty string on full success. The tests build
 * pictures in a temporary home and call writePdf with a separate out folder and the home's program
 * folder. They then inspect the result with pdfinfo and pdftoppm. The checks cover page sizes at
 * 96 dots per inch, JPEG bytes embedded as they are, BMP pages going through temp.jpg, the
 * page-size limits, NUL characters in paths, unwritable targets and transparent PNG areas.
 */
#include "collection/pdfwriter.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "support/doubles.h"
#include "support/fifo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <vector>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::writeFileBytes;

namespace {

// Red and green gradient with a 16-pixel checkerboard in blue, written straight into each 32-bit
// scan line, as Format_RGB32 allows.
QImage page(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x * 255 / w, y * 255 / h, (x / 16 + y / 16) % 2 ? 30 : 220);
    }
    return image;
}


struct PageSize { double w, h; };

/// Page sizes in points as pdfinfo reads them; nothing when the tool fails on the file.
QString pdfinfo(const QStringList& arguments) {
    // Runs pdfinfo with the given arguments and returns its standard output. On a timeout or a
    // non-zero exit it records a test failure and returns an empty string, which no pattern below
    // matches.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// Page sizes in points as pdfinfo reads them; nothing when the tool fails on the file.
std::optional<std::vector<PageSize>> pdfPages(const QString& pdf) {
    // Runs pdfinfo twice: the first run reads the page count, the second asks for the sizes of
    // pages 1 to that count. A count of 0 returns an empty vector without the second run. A
    // missing count, or a number of size lines that differs from the count, gives nullopt, so a
    // half-read document never passes as a shorter one.
    static const QRegularExpression count(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto c = count.match(pdfinfo({pdf}));
    if (!c.hasMatch())
        return std::nullopt;
    const int n = c.captured(1).toInt();
    std::vector<PageSize> pages;
    if (n == 0)
        return pages;
    const QString out = pdfinfo({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(n), pdf});
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    if (int(pages.size()) != n)
        return std::nullopt;
    return pages;
}

class PdfWriterTest : public ::testing::Test {
protected:
    // A missing pdfinfo fails every test here. The out folder is created so that targets inside it
    // have an existing parent.
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            << "pdfinfo is missing: scripts/install-deps.sh --test installs poppler-utils";
        QDir().mkpath(m_out);
    }

    // Inputs sit directly in the home root, apart from m_out, so the out folder holds only what
    // writePdf writes.
    QString input(const QString& name) const { return m_home.root() + QLatin1Char('/') + name; }
    // Writes a quality-80 JPEG of page() under the given name and returns its path.
    QString jpeg(const QString& name, int w, int h) const {
        auto bytes = encodeJpeg(page(w, h), 80);
        EXPECT_TRUE(bytes);
        EXPECT_TRUE(writeFileBytes(input(name), *bytes));
        return input(name);
    }

    test::TempHome m_home;
    QString m_out = m_home.root() + QStringLiteral("/out");
};

TEST_F(PdfWriterTest, EachImageBecomesAPageOfItsSizeAtNinetySixDotsPerInch) {
    auto png = encodePng(page(300, 200));
    ASSERT_TRUE(png);
    ASSERT_TRUE(writeFileBytes(input(QStringLiteral("b.PNG")), *png));
    // The upper-case .PNG and the .bmp are accepted alongside the JPEGs.
    ASSERT_TRUE(writeFileBytes(input(QStringLiteral("c.bmp")), encodeBmp(page(97, 61))));
    const QStringList images = {jpeg(QStringLiteral("a.jpg"), 2480, 3508), input(QStringLiteral("b.PNG")),
                                input(QStringLiteral("c.bmp")), jpeg(QStringLiteral("d.jpeg"), 1240, 1754)};
    const QString pdf = m_out + QStringLiteral("/doc.pdf");
    EXPECT_EQ(writePdf(images, pdf, m_home.program()), QString());

    const auto pages = pdfPages(pdf);
    ASSERT_TRUE(pages);
    // Pixels / 1.333 in points: 2480 / 1.333 = 1860.47, 300 / 1.333 = 225.06 and 97 / 1.333 =
    // 72.77.
    const std::vector<PageSize> expected = {{1860.47, 2631.66}, {225.06, 150.04}, {72.77, 45.76}, {930.23, 1315.83}};
    ASSERT_EQ(pages->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*pages)[i].w, expected[i].w, 0.011) << "page " << i + 1;
        EXPECT_NEAR((*pages)[i].h, expected[i].h, 0.011) << "page " << i + 1;
    }
    // Nothing but the document is left in the target folder.
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.pdf")});
}

TEST_F(PdfWriterTest, JpegFilesAreEmbeddedByteForByte) {
    const QString a = jpeg(QStringLiteral("a.jpg"), 640, 480);
    const QString b = jpeg(QStringLiteral("b.JPG"), 320, 500);
    const QString pdf = m_out + QStringLiteral("/two.pdf");
    ASSERT_EQ(writePdf({a, b}, pdf, m_home.program()), QString());
    const QByteArray document = fileBytes(pdf);
    EXPECT_TRUE(document.contains(fileBytes(a)));
    EXPECT_TRUE(document.contains(fileBytes(b)));
    // Neither went through the fallback.
    EXPECT_FALSE(QFile::exists(m_home.program() + QStringLiteral("/temp.jpg")));
}

TEST_F(PdfWriterTest, BmpPageGoesThroughTempJpg) {
    const QString bmp = input(QStringLiteral("scan.bmp"));
    ASSERT_TRUE(writeFileBytes(bmp, encodeBmp(page(150, 90))));
    const QString pdf = m_out + QStringLiteral("/bmp.pdf");
    ASSERT_EQ(writePdf({bmp}, pdf, m_home.program()), QString());
    // The BMP page is re-encoded as JPEG into temp.jpg in the program folder, which is still there
    // after the call. The PDF embeds exactly those bytes, and the page keeps the 150 × 90 size.
    const QString tempJpg = m_home.program() + QStringLiteral("/temp.jpg");
    ASSERT_EQ(imageFileSize(tempJpg), QSize(150, 90));
    EXPECT_TRUE(fileBytes(pdf).contains(fileBytes(tempJpg)));
    const auto pages = pdfPages(pdf);
    ASSERT_TRUE(pages && pages->size() == 1);
    EXPECT_NEAR(pages->front().w, 150 / 1.333, 0.011);
}

TEST_F(PdfWriterTest, UnreadableFilesGetAnErrorLineWhileTheOthersArePages) {
    const QString text = input(QStringLiteral("notes.txt"));
    const QString fakeJpeg = input(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(writeFileBytes(text, "not a picture"));
    // The four bytes that begin a JPEG, followed by text, so the file starts like a JPEG but
    // cannot be decoded.
    ASSERT_TRUE(writeFileBytes(fakeJpeg, QByteArray("\xFF\xD8\xFF\xE0 truncated", 15)));
    const QString missing = input(QStringLiteral("gone.png"));
    const QString fifo = input(QStringLiteral("pipe.jpg"));
    // A named pipe under a .jpg name; opening it for reading blocks until some writer opens it.
    ASSERT_TRUE(test::makeFifo(fifo));
    const QString good = jpeg(QStringLiteral("good.jpg"), 200, 100);
    const QString pdf = m_out + QStringLiteral("/mixed.pdf");
    QString errors;
    // The call is wrapped in test::returnsPromptly, which is given the pipe's path, because
    // reading the pipe could otherwise wait indefinitely.
    ASSERT_TRUE(test::returnsPromptly([&] { errors = writePdf({text, good, fakeJpeg, missing, fifo}, pdf, m_home.program()); },
                                      fifo));
    const QString line = QStringLiteral("  错误信息：文件错误 0x03");
    // Each unusable file adds "\r\n", a label, its path and the error line, in input order. The
    // text file, the broken JPEG, the missing PNG and the pipe all get the same code, and only
    // good.jpg becomes a page.
    EXPECT_EQ(errors, QStringLiteral("\r\n文件： ") + text + line + QStringLiteral("\r\n文件： ") + fakeJpeg + line
                          + QStringLiteral("\r\n文件： ") + missing + line + QStringLiteral("\r\n文件： ") + fifo + line);
    const auto pages = pdfPages(pdf);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_NEAR(pages->front().w, 200 / 1.333, 0.011);
}

TEST_F(PdfWriterTest, PagesBeyondThePdfLimitsAreScaledIntoThemAndFilled) {
    struct Case { int w, h; PageSize page; };
    // Each side must lie between 3 and 14400 points, at 1.333 pixels per point. For example, 19196
    // × 8 pixels is 14400.6 × 6.0 points, and scaling by 14400 / 14400.6 gives 14400 × about 6.0.
    const std::vector<Case> cases = {
        {1, 1, {3, 3}},           // what a pixel width of "0" saves
        {3, 2, {4.5, 3}},         // 2.25 × 1.50 points, doubled
        {2, 100, {3, 150}},       // the short side reaches the lower limit, the aspect stays
        {4, 300, {3.0, 225.06}},  // just inside: 4 / 1.333 points, unchanged
        {19196, 8, {14400, 6.0}}, // the long side comes down to the upper limit
        {30000, 2, {14400, 3}},   // too thin for any page of its aspect: both sides at a limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        QImage dark(c.w, c.h, QImage::Format_RGB32);
        dark.fill(qRgb(20, 30, 60));
        const QString image = input(QStringLiteral("dark.jpg"));
        // Every case reuses the same input and output paths and relies on writePdf replacing an
        // existing document.
        ASSERT_TRUE(writeFileBytes(image, encodeJpeg(dark, 90).value()));
        const QString pdf = m_out + QStringLiteral("/limits.pdf");
        ASSERT_EQ(writePdf({image}, pdf, m_home.program()), QString());
        const auto pages = pdfPages(pdf);
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->size(), 1u); // no stray page of the default size
        EXPECT_NEAR(pages->front().w, c.page.w, 0.011);
        EXPECT_NEAR(pages->front().h, c.page.h, 0.011);

        // The picture covers the whole page: rendered small, no pixel is left white.
        const QString rendered = m_out + QStringLiteral("/limits");
        QProcess render;
        // pdftoppm renders in gray, 60 pixels on the long side, into rendered.pgm. The fill's gray
        // is about 31, so any pixel at 128 or above is paper showing through.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                                  QStringLiteral("-scale-to"), QStringLiteral("60"), pdf, rendered});
        ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0);
        const QImage page(rendered + QStringLiteral(".pgm"));
        ASSERT_FALSE(page.isNull());
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ASSERT_LT(qGray(page.pixel(x, y)), 128) << "white at " << x << "," << y;
    }
}

TEST_F(PdfWriterTest, PathsWithANulAreRefused) {
    const QString good = jpeg(QStringLiteral("good.jpg"), 64, 48);
    const QString pdf = m_out + QStringLiteral("/doc.pdf");
    const QString cut = good + QChar(u'\0') + QStringLiteral(".png"); // would read good.jpg
    const QString errors = writePdf({cut, good}, pdf, m_home.program());
    // The NUL appears as the two characters \0 in the error line, and only good.jpg becomes a
    // page.
    EXPECT_EQ(errors, QStringLiteral("\r\n文件： ") + good + QStringLiteral("\\0.png  错误信息：文件路径含有空字符，无法使用"));
    const auto pages = pdfPages(pdf);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 1u);

    const QString stray = m_out + QStringLiteral("/stray");
    // A NUL inside the target path is also refused, and nothing is created at the path the NUL
    // would cut it to.
    EXPECT_TRUE(writePdf({good}, stray + QChar(u'\0') + QStringLiteral("/doc.pdf"), m_home.program())
                    .contains(QStringLiteral("空字符")));
    EXPECT_FALSE(QFileInfo::exists(stray));
}

TEST_F(PdfWriterTest, AnUnwritableTargetIsAnErrorAndLeavesNoFile) {
    const QString blocker = input(QStringLiteral("plain-file"));
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    const QString good = jpeg(QStringLiteral("good.jpg"), 64, 64);
    const QString pdf = blocker + QStringLiteral("/doc.pdf"); // a folder that cannot exist, even for root
    const QString errors = writePdf({good}, pdf, m_home.program());
    EXPECT_TRUE(errors.contains(pdf)) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // writePdf does not create missing parent folders: it reports an error and no file appears.
    const QString missingFolder = m_out + QStringLiteral("/no/such/folder/doc.pdf");
    EXPECT_FALSE(writePdf({good}, missingFolder, m_home.program()).isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(PdfWriterTest, AnExistingDocumentIsReplacedAndAnEmptyListGivesNoPages) {
    const QString pdf = m_out + QStringLiteral("/doc.pdf");
    ASSERT_TRUE(writeFileBytes(pdf, "old content"));
    // A plain file already at the target is replaced by a one-page document.
    ASSERT_EQ(writePdf({jpeg(QStringLiteral("a.jpg"), 50, 40)}, pdf, m_home.program()), QString());
    const auto one = pdfPages(pdf);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);

    // Readers refuse to list a document without pages, so look at its page tree directly.
    ASSERT_EQ(writePdf({}, pdf, m_home.program()), QString());
    const QByteArray empty = fileBytes(pdf);
    EXPECT_TRUE(empty.startsWith("%PDF-"));
    EXPECT_TRUE(empty.contains("/Count 0")) << empty.constData();
}

} // namespace

namespace {

// A PNG page goes into the document as it is; its transparent parts must print as the paper's
// white, not as the black their colour bytes hold.
TEST_F(PdfWriterTest, TransparentPartsOfAPngPagePrintWhite) {
    // 64 × 48 pixels of fully transparent black, with the top 8 rows opaque blue.
    QImage clear(64, 48, QImage::Format_ARGB32);
    clear.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
            clear.setPixel(x, y, qRgba(0, 0, 255, 255));
    const QString png = input(QStringLiteral("clear.png"));
    ASSERT_TRUE(writeFileBytes(png, test::pngWithAlpha(clear)));
    const QString pdf = m_out + QStringLiteral("/clear.pdf");
    ASSERT_EQ(writePdf({png}, pdf, m_home.program()), QString());

    QProcess render;
    // At 72 dots per inch a point becomes a pixel, so the 48 × 36 point page renders as 48 × 36
    // pixels. The blue band (8 / 1.333 = 6 points) covers rows 0 to 5, so row 1 is blue, while the
    // centre row 18 was transparent.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, m_out + QStringLiteral("/shown")});
    ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0) << render.readAllStandardError().toStdString();
    const QImage shown(m_out + QStringLiteral("/shown.png"));
    ASSERT_FALSE(shown.isNull());
    // OR-ing in a full alpha byte compares colour only, whatever alpha the rendered PNG carries.
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(shown.width() / 2, 1) | 0xFF000000u, qRgb(0, 0, 255));
}

} // namespace
