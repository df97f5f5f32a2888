/*
 * Checks readPictureFile and the loaders built on it against paths that hold no picture file.
 * These are a FIFO, a folder with a picture's name, a sparse file one byte over
 * kMaxPictureFileBytes, a missing path, a path with a NUL, and /dev/zero. The fixture creates them
 * in a temporary folder before each test. Every call runs inside returnsPromptly, which is given
 * the FIFO's path, because each refusal must come at once. A small valid BMP shows that the checks
 * still let a real file through.
 */
#include "imaging/picturefile.h"

#include "collection/scanlist.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "imaging/picture.h"
#include "support/doubles.h"
#include "support/fifo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

using namespace vellumo;
using vellumo::test::makeFifo;
using vellumo::test::returnsPromptly;
using vellumo::test::writeFileBytes;

namespace {

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(makeFifo(m_fifo));
        // A folder named like a PNG, so a check by file extension alone would let it through.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));
        // Sparse: one byte over the cap costs no disk space.
        QFile big(m_big);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxPictureFileBytes + 1));
        QImage page(8, 6, QImage::Format_RGB32);
        page.fill(Qt::darkBlue);
        ASSERT_TRUE(writeFileBytes(m_good, encodeBmp(page)));
    }

    // m_dir is declared before the path members, so it is constructed first and already exists
    // when their initialisers call m_dir.filePath.
    QTemporaryDir m_dir;
    QString m_fifo = m_dir.filePath(QStringLiteral("pipe.jpg"));
    QString m_big = m_dir.filePath(QStringLiteral("huge.bmp"));
    QString m_good = m_dir.filePath(QStringLiteral("good.bmp"));
};

TEST_F(PictureFileTest, OnlyRegularFilesUpToTheCapAreOpened) {
    // The NUL case appends to the path of good.bmp, so a path cut at the NUL would open a real
    // picture; only a check of the full path refuses it.
    struct Case { const char* what; QString path; QString says; };
    const std::vector<Case> cases = {
        {"FIFO", m_fifo, QStringLiteral("不是图片文件")},
        {"folder", m_dir.filePath(QStringLiteral("folder.png")), QStringLiteral("不是图片文件")},
        {"over the cap", m_big, QStringLiteral("太大")},
        {"missing", m_dir.filePath(QStringLiteral("absent.png")), QStringLiteral("不存在")},
        {"NUL in the path", m_good + QChar(u'\0') + QStringLiteral("x"), QStringLiteral("空字符")},
        {"device", QStringLiteral("/dev/zero"), QStringLiteral("不是图片文件")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // read starts as a successful empty result, so if the lambda never assigned it, the
        // ASSERT_FALSE below would fail.
        Result<QByteArray> read = QByteArray();
        ASSERT_TRUE(returnsPromptly([&] { read = readPictureFile(c.path); }, m_fifo));
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(c.says)) << read.error().toStdString();
    }
    auto good = readPictureFile(m_good);
    ASSERT_TRUE(good) << good.error().toStdString();
    EXPECT_TRUE(good->startsWith("BM"));
}

TEST_F(PictureFileTest, EveryLoaderRefusesAtOnceWhatIsNoPicture) {
    // The FIFO, the folder, the oversized file and /dev/zero each go through Picture::fromFile,
    // imageFileSize, previewPicture and convertBmpToPng, and every one of those calls must refuse.
    for (const QString& path : {m_fifo, m_dir.filePath(QStringLiteral("folder.png")), m_big, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(returnsPromptly(
            [&] {
                auto picture = Picture::fromFile(path);
                ASSERT_FALSE(picture);
                EXPECT_TRUE(picture.error().contains(path)) << picture.error().toStdString();
                // Either phrase is accepted because the oversized file is refused for its size,
                // while the other paths are refused as not picture files.
                EXPECT_TRUE(picture.error().contains(QStringLiteral("不是图片文件")) || picture.error().contains(QStringLiteral("太大")))
                    << picture.error().toStdString();
            },
            m_fifo));
        EXPECT_TRUE(returnsPromptly([&] { EXPECT_FALSE(imageFileSize(path)); }, m_fifo));
        EXPECT_TRUE(returnsPromptly([&] { EXPECT_FALSE(previewPicture(path)); }, m_fifo));
        EXPECT_TRUE(returnsPromptly(
            [&] { EXPECT_EQ(convertBmpToPng(path, m_dir.filePath(QStringLiteral("out.png"))), kConversionSourceUnreadable); },
            m_fifo));
    }
    // The valid BMP still reports its 8x6 size, so imageFileSize does not simply refuse
    // everything.
    EXPECT_EQ(imageFileSize(m_good), QSize(8, 6));
}

} // namespace
