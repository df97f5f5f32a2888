/*
 * Exercises page import. ImportFile::open reads a PDF, a TIFF or a single picture and hands out
 * pages as ImportedPage values; each page holds a picture, kept JPEG bytes, or the source path to
 * list as it is. singleJpegPages picks out the PDF pages that are one plain JPEG and nothing else.
 * ImportRun walks a list of files and emits pageRead, refused and progress until finished, which
 * can be reached early through cancel. Every input is written into the fixture's temporary
 * directory, and refusals must name the file they refuse.
 */
#include "collection/importrun.h"
#include "collection/pageimport.h"
#include "collection/pdfjpegpages.h"
#include "collection/pdfwriter.h"
#include "support/doubles.h"
#include "support/fifo.h"
#include "support/handmadefiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QtEndian>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <hpdf.h>

using namespace vellumo;
using vellumo::test::emptyPagesPdf;
using vellumo::test::fileBytes;
using vellumo::test::handmadePdf;
using vellumo::test::multiFrameTiff;
using vellumo::test::writeFileBytes;

namespace {

class PageImport : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        EXPECT_TRUE(writeFileBytes(path(name), bytes));
        return path(name);
    }
    // Saves a solid-colour picture in the given Qt format, so its size and pixel colour are known
    // exactly.
    QString picture(const QString& name, QSize size, QColor colour, const char* format) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path(name), format));
        return path(name);
    }
    // Opens a file expected to succeed. On failure it reports the message and returns nullptr, so
    // the caller's ASSERT_TRUE stops the test.
    std::unique_ptr<ImportFile> open(const QString& file) const {
        auto opened = ImportFile::open(file);
        EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
        return opened ? std::move(opened).value() : nullptr;
    }
    // Opens a file expected to be refused and returns the message for the caller to check.
    QString refusal(const QString& file) const {
        auto opened = ImportFile::open(file);
        EXPECT_FALSE(opened.ok()) << file.toStdString();
        return opened.error();
    }

    QTemporaryDir m_dir;
};

TEST_F(PageImport, APdfPageThatIsOneJpegKeepsItsBytesAndOtherPagesAreRendered) {
    const QString jpeg = picture(QStringLiteral("photo.jpg"), {240, 160}, QColor(20, 90, 200), "JPG");
    const QString png = picture(QStringLiteral("drawing.png"), {120, 96}, QColor(200, 30, 30), "PNG");
    const QString pdf = path(QStringLiteral("pages.pdf"));
    // Pages in order are JPEG, PNG, JPEG, so pages 0 and 2 are the candidates for byte-for-byte
    // reuse; an empty string means writePdf succeeded.
    ASSERT_EQ(writePdf({jpeg, png, jpeg}, pdf, m_dir.path()), QString());

    const auto file = open(pdf);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->pageCount(), 3);
    const Result<ImportedPage> first = file->page(0);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->jpeg(), fileBytes(jpeg)) << "the embedded JPEG is taken byte for byte";
    // A page that keeps JPEG bytes has no file path, so it is saved, not listed.
    EXPECT_TRUE(first->file.isEmpty());

    const Result<ImportedPage> second = file->page(1);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second->jpeg().isEmpty()) << "a PNG page is no JPEG";
    // 120 × 96 pixels are 90 × 72 points, which are 375 × 300 pixels at 300 dpi.
    EXPECT_NEAR(second->picture.width(), 375, 1);
    EXPECT_NEAR(second->picture.height(), 300, 1);
    // Pixel (187, 150) is the centre of the 375 × 300 rendering, away from edges where resampling
    // could blend colours.
    EXPECT_EQ(QColor(second->picture.pixel(187, 150)), QColor(200, 30, 30));

    // pagePicture decodes a kept JPEG page at the JPEG's own 240 × 160, not at 300 dpi.
    const Result<QImage> decoded = pagePicture(*file->page(2));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->size(), QSize(240, 160));

    // Only JPEG pages: a page keeps its bytes after the file it came from is closed.
    const QString jpegsOnly = path(QStringLiteral("photos.pdf"));
    ASSERT_EQ(writePdf({jpeg, jpeg}, jpegsOnly, m_dir.path()), QString());
    ImportedPage kept;
    {
        const auto photos = open(jpegsOnly);
        ASSERT_TRUE(photos);
        ASSERT_EQ(photos->pageCount(), 2);
        // kept is filled inside the scope, so the check after it shows the bytes outlive the
        // ImportFile.
        kept = photos->page(1).value();
    }
    EXPECT_EQ(kept.jpeg(), fileBytes(jpeg));
}

TEST_F(PageImport, TheJpegReadingTakesOnlyPagesThatDrawNothingElse) {
    const QByteArray jpeg = fileBytes(picture(QStringLiteral("p.jpg"), {16, 16}, Qt::gray, "JPG"));
    // Builds a one-page PDF whose content stream draws image object 5; object 6 holds that
    // stream's length as an indirect /Length.
    const auto pdf = [&](const QByteArray& content, const QByteArray& image) {
        return handmadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 16 16] /Contents 4 0 R "
                            "/Resources << /XObject << /Im 5 0 R >> >> >>",
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                                + "\nendstream",
                            "<< /Type /XObject /Subtype /Image /Width 16 /Height 16 /BitsPerComponent 8 " + image
                                + " /Length 6 0 R >>\nstream\n" + jpeg + "\nendstream",
                            QByteArray::number(jpeg.size())});
    };
    struct Case {
        const char* content;
        const char* image;
        bool taken;
    };
    // A page is taken only when its content places the image once and the image is RGB or grey DCT
    // data with no /Decode array. Extra text, a second draw, CMYK, a /Decode array or another
    // filter each leave the page untaken.
    const Case cases[] = {
        {"q 16 0 0 16 0 0 cm /Im Do Q", "/ColorSpace /DeviceRGB /Filter /DCTDecode", true},
        {"q 16 0 0 16 0 0 cm /Im Do Q", "/ColorSpace /DeviceGray /Filter [/DCTDecode]", true},
        {"q 16 0 0 16 0 0 cm /Im Do Q BT /F1 12 Tf (x) Tj ET", "/ColorSpace /DeviceRGB /Filter /DCTDecode", false},
        {"q /Im Do /Im Do Q", "/ColorSpace /DeviceRGB /Filter /DCTDecode", false},
        {"q 16 0 0 16 0 0 cm /Im Do Q", "/ColorSpace /DeviceCMYK /Filter /DCTDecode", false},
        {"q 16 0 0 16 0 0 cm /Im Do Q", "/ColorSpace /DeviceRGB /Filter /DCTDecode /Decode [1 0 1 0 1 0]", false},
        {"q 16 0 0 16 0 0 cm /Im Do Q", "/ColorSpace /DeviceRGB /Filter /FlateDecode", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " | " + c.image);
        const QByteArray file = pdf(c.content, c.image); // the pages are views into it
        const auto jpegs = singleJpegPages(file);
        ASSERT_TRUE(jpegs.has_value());
        ASSERT_EQ(jpegs->size(), 1u);
        // One entry comes back per page even when nothing is taken; an empty entry marks a page
        // left for rendering.
        EXPECT_EQ(!jpegs->front().isEmpty(), c.taken);
        if (c.taken) {
            EXPECT_EQ(jpegs->front(), jpeg);
        }
    }
    // An encrypted file's streams are not what they look like: nothing is taken from it.
    QByteArray encrypted = pdf(cases[0].content, cases[0].image);
    encrypted.replace("/Root 1 0 R", "/Root 1 0 R /Encrypt 7 0 R");
    // An encrypted file gives no result at all, not a list of empty entries.
    EXPECT_FALSE(singleJpegPages(encrypted).has_value());
}

TEST_F(PageImport, EveryFrameOfATiffIsAPageAndAPictureFileIsListedAsItIs) {
    // multiFrameTiff writes one frame per size and colour pair, in order.
    const auto tiff = open(write(QStringLiteral("fax.tif"), multiFrameTiff({{{30, 20}, Qt::red},
                                                                             {{25, 40}, Qt::green},
                                                                             {{10, 10}, Qt::blue}})));
    ASSERT_TRUE(tiff);
    ASSERT_EQ(tiff->pageCount(), 3);
    const std::pair<QSize, QColor> expected[] = {{{30, 20}, Qt::red}, {{25, 40}, Qt::green}, {{10, 10}, Qt::blue}};
    for (int i = 0; i < 3; ++i) {
        const Result<ImportedPage> frame = tiff->page(i);
        ASSERT_TRUE(frame.ok()) << frame.error().toStdString();
        EXPECT_EQ(frame->picture.size(), expected[i].first);
        EXPECT_EQ(QColor(frame->picture.pixel(5, 5)), expected[i].second);
        EXPECT_TRUE(frame->file.isEmpty()) << "a frame is saved, not listed as the TIFF";
    }

    // A PNG, JPEG or BMP opens as one page whose file field is the original path, so it is listed
    // as it is, yet it is still decoded for display.
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        const QString file = picture(QStringLiteral("phone.") + QString::fromLatin1(format).toLower(), {64, 48},
                                     QColor(0, 128, 0), format);
        const auto single = open(file);
        ASSERT_TRUE(single);
        ASSERT_EQ(single->pageCount(), 1);
        EXPECT_EQ(single->page(0)->file, file);
        EXPECT_EQ(single->page(0)->picture.size(), QSize(64, 48));
    }
}

TEST_F(PageImport, BadInputIsRefusedWithAMessageNamingIt) {
    // Whole files whose cut copies make the truncated cases below.
    const QByteArray jpeg = fileBytes(picture(QStringLiteral("whole.jpg"), {300, 200}, Qt::darkCyan, "JPG"));
    const QByteArray png = fileBytes(picture(QStringLiteral("whole.png"), {300, 200}, Qt::darkCyan, "PNG"));
    const QString fifo = path(QStringLiteral("pipe.jpg"));
    // A FIFO named like a JPEG. Every refusal must also come back promptly, which a reader blocked
    // on the FIFO would not.
    ASSERT_TRUE(vellumo::test::makeFifo(fifo));
    // A directory with a .pdf name, to be refused as a folder.
    QDir().mkpath(path(QStringLiteral("folder.pdf")));

    // libharu writes a one-page PDF with owner and user passwords, which must be refused with a
    // message about the password.
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_AddPage(doc);
    HPDF_SetPassword(doc, "owner", "user");
    const QString locked = path(QStringLiteral("locked.pdf"));
    HPDF_SaveToFile(doc, QFile::encodeName(locked).constData());
    HPDF_Free(doc);

    // A 54-byte BMP made of a two-byte signature and header fields written little-endian at fixed
    // offsets, with no pixel data after them.
    QByteArray hugeBmp = QByteArray("BM") + QByteArray(52, '\0');
    qToLittleEndian<quint32>(40, hugeBmp.data() + 14);
    qToLittleEndian<qint32>(40000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(40000, hugeBmp.data() + 22);
    qToLittleEndian<quint16>(1, hugeBmp.data() + 26);
    qToLittleEndian<quint16>(24, hugeBmp.data() + 28);

    const struct {
        QString file;
        const char* says;
    } cases[] = {
        {write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)), "截断"},
        {write(QStringLiteral("cut.png"), png.left(png.size() - 20)), "截断"},
        {write(QStringLiteral("noise.jpg"), QByteArray(5000, '\x5a')), "无法导入"},
        {write(QStringLiteral("empty.png"), QByteArray()), "无法导入"},
        {write(QStringLiteral("cut.pdf"), emptyPagesPdf(3).left(60)), "PDF文件已损坏"},
        {locked, "密码"},
        {write(QStringLiteral("none.pdf"), emptyPagesPdf(0)), "没有页面"},
        {write(QStringLiteral("cut.tif"), QByteArray("II*\0\x08\0\0\0\x03\0", 10)), "TIFF"},
        {write(QStringLiteral("huge.bmp"), hugeBmp), "无法导入"},
        {path(QStringLiteral("folder.pdf")), "文件夹"},
        {fifo, "不是图片文件"},
        {path(QStringLiteral("missing.png")), "不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString message;
        ASSERT_TRUE(vellumo::test::returnsPromptly([&] { message = refusal(c.file); }, fifo));
        // Each message must hold its keyword and the file's name, so the user can tell which file
        // failed and why.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(c.file).fileName())) << message.toStdString();
    }
}

TEST_F(PageImport, APageBeyondThePictureLimitsIsRefusedAndADamagedFrameToo) {
    // Opening succeeds even with huge pages, and only reading a page applies the limit; the
    // message numbers pages from 1, so page(1) is called page 2.
    const auto pdf = open(write(QStringLiteral("poster.pdf"), emptyPagesPdf(2, QSize(14400, 14400))));
    ASSERT_TRUE(pdf);
    const Result<ImportedPage> poster = pdf->page(1);
    ASSERT_FALSE(poster.ok());
    EXPECT_TRUE(poster.error().contains(QStringLiteral("第 2 页太大"))) << poster.error().toStdString();

    // The second frame's pixels are said to lie far past the end of the file.
    QByteArray tiff = multiFrameTiff({{{30, 20}, Qt::red}, {{25, 40}, Qt::green}});
    const QByteArray stripEntry("\x11\x01\x04\x00\x01\x00\x00\x00", 8);
    // Searches again after the first match to find the second copy of the 8-byte entry, then
    // overwrites the 32-bit value that follows it.
    const qsizetype second = tiff.indexOf(stripEntry, tiff.indexOf(stripEntry) + 1);
    ASSERT_GT(second, 0);
    qToLittleEndian<quint32>(0x7FFFFFF0, tiff.data() + second + 8);
    // The file still opens with both frames counted, the first reads, and only the damaged frame
    // is refused, numbered from 1.
    const auto frames = open(write(QStringLiteral("cut.tif"), tiff));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->pageCount(), 2);
    EXPECT_TRUE(frames->page(0).ok());
    const Result<ImportedPage> damaged = frames->page(1);
    ASSERT_FALSE(damaged.ok());
    EXPECT_TRUE(damaged.error().contains(QStringLiteral("第 2 帧已损坏"))) << damaged.error().toStdString();
}

TEST_F(PageImport, ARunHandsOverEveryPageReadBeforeItIsCancelledAndSaysWhatItRefused) {
    // Ten thousand one-inch pages make a run far longer than the cancel point.
    const QString many = write(QStringLiteral("many.pdf"), emptyPagesPdf(10000, QSize(72, 72)));
    const QString folder = path(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString after = picture(QStringLiteral("after.png"), {8, 8}, Qt::red, "PNG");
    // The files in order are a folder, which is refused first, the large PDF, and a picture the
    // cancel keeps the run from reaching.
    ImportRun run({folder, many, after});
    std::vector<QSize> pages;
    QStringList refused;
    int lastDone = 0, lastKnown = 0;
    QObject::connect(&run, &ImportRun::pageRead, [&](const ImportedPage& page) {
        pages.push_back(page.picture.size());
        // Cancels from inside the fifth pageRead handler; the checks below require that no sixth
        // page arrives afterwards.
        if (pages.size() == 5)
            run.cancel();
    });
    QObject::connect(&run, &ImportRun::refused, [&](const QString& message) { refused << message; });
    // Keeps only the latest progress values: pages handed over so far and the page total known so
    // far.
    QObject::connect(&run, &ImportRun::progress, [&](int done, int known) {
        lastDone = done;
        lastKnown = known;
    });
    QSignalSpy finished(&run, &ImportRun::finished);
    run.start();
    ASSERT_TRUE(finished.wait(20000));
    // finished carries one bool, which is true when the run stopped through cancel.
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << "ended by the cancel";
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("文件夹")));
    EXPECT_EQ(pages.size(), 5u) << "every page read was handed over, none after the cancel";
    EXPECT_EQ(pages.front(), QSize(300, 300)) << "a 1-inch page at 300 dpi";
    EXPECT_EQ(lastDone, 5);
    // The PDF's full page count is known while only five of its pages have been read.
    EXPECT_EQ(lastKnown, 10000);

    // many.left(0) is an empty string, so the second entry is after.png again, and a file listed
    // twice is read twice.
    ImportRun whole({after, many.left(0) + after});
    int count = 0;
    QObject::connect(&whole, &ImportRun::pageRead, [&](const ImportedPage& page) {
        ++count;
        EXPECT_EQ(page.file, after);
    });
    QSignalSpy done(&whole, &ImportRun::finished);
    whole.start();
    ASSERT_TRUE(done.wait(5000));
    // A run that is not cancelled finishes with false, and each listed picture yields its own page
    // naming that file.
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_EQ(count, 2);
}

} // namespace
