// A power cut in the middle of a write, played by SIGKILL at a random moment: a child process
// saves pages (or writes a setting) over and over through the program's own code and is killed.
#include "imaging/picture.h"
#include "settings/gbk.h"
#include "settings/settings.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <chrono>
#include <random>
#include <thread>

using namespace vellumo;

namespace {

// Rounds per test; each round uses a fresh home and one kill.
constexpr int kRounds = 20;

class KilledWritesTest : public ::testing::Test {
protected:
    // m_seed is declared before m_random, so it is set first and can be printed on failure to
    // replay the same kill times.
    KilledWritesTest() : m_random(m_seed) {}

    /// Starts the writer, lets it write for a random time and kills it; false when it never
    /// started writing or ended by itself.
    bool killWriterAtRandom(const QStringList& arguments, int maxMilliseconds) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(VELLUMO_KILLED_WRITER), arguments);
        // The writer prints "ready" before its first write, so the random delay is not spent on
        // process start-up.
        if (!writer.waitForReadyRead(60000) || !writer.readAll().startsWith("ready"))
            return false;
        // The delay is drawn in microseconds, uniformly up to maxMilliseconds; 1500 gives up to
        // 1,500,000 µs.
        std::uniform_int_distribution<int> delay(0, maxMilliseconds * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(m_random)));
        // State is read before the kill, so a writer that had already exited is not counted as
        // killed, and CrashExit confirms the signal ended it.
        const bool running = writer.state() == QProcess::Running;
        writer.kill(); // SIGKILL
        writer.waitForFinished(60000);
        return running && writer.exitStatus() == QProcess::CrashExit;
    }

    const unsigned m_seed = std::random_device{}();
    std::mt19937 m_random;
};

/// Why a page file under its final name is not a whole page, or empty when it is.
QString incompletePage(const QString& path) {
    const QByteArray bytes = test::fileBytes(path);
    // A PDF counts as whole when it starts with its header and %%EOF lies in its last 32 bytes,
    // leaving room for a trailing newline; it is not decoded further.
    if (path.endsWith(QLatin1String(".pdf"))) {
        if (!bytes.startsWith("%PDF-") || !bytes.right(32).contains("%%EOF"))
            return QStringLiteral("PDF without its end");
        return {};
    }
    if (path.endsWith(QLatin1String(".jpg")) && !bytes.endsWith("\xff\xd9"))
        return QStringLiteral("JPEG without its end marker");
    if (path.endsWith(QLatin1String(".png")) && !bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)))
        return QStringLiteral("PNG without its end chunk");
    // A BMP records its total file size as a little-endian 32-bit value at byte 2, so a cut file
    // is smaller than that value.
    if (path.endsWith(QLatin1String(".bmp"))) {
        const auto* head = reinterpret_cast<const uchar*>(bytes.constData());
        if (bytes.size() < 6 || qFromLittleEndian<quint32>(head + 2) != quint32(bytes.size()))
            return QStringLiteral("BMP shorter than its header says");
    }
    // The other formats must also decode at the 1240 × 1754 size the writer saves, so a file that
    // ends correctly but holds a broken page is still reported.
    const auto picture = Picture::fromBytes(bytes);
    if (!picture)
        return picture.error();
    if (picture->image().size() != QSize(1240, 1754))
        return QStringLiteral("wrong size");
    return {};
}

TEST_F(KilledWritesTest, AKilledPageSaveLeavesOnlyWholePagesUnderFinalNames) {
    SCOPED_TRACE(testing::Message() << "seed " << m_seed);
    const char* const extensions[] = {".jpg", ".bmp", ".png", ".pdf"};
    int pages = 0, leftovers = 0;
    for (int round = 0; round < kRounds; ++round) {
        // round % 4 cycles through the four formats, five rounds each.
        const int format = round % 4;
        test::TempHome home;
        // A CJK folder name, so the save runs on a non-ASCII path.
        const QString folder = home.root() + QStringLiteral("/扫描图片");
        QDir().mkpath(folder);
        ASSERT_TRUE(killWriterAtRandom({QStringLiteral("save"), home.program(), folder, QString::number(format)}, 1500))
            << "round " << round;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(QLatin1Char('.'))) {
                ++leftovers; // a hidden working file, removed by the next save
                continue;
            }
            // Every visible file must carry this round's extension and be a whole page.
            ASSERT_TRUE(name.endsWith(QLatin1String(extensions[format]))) << name.toStdString();
            EXPECT_EQ(incompletePage(dir.filePath(name)), QString()) << "round " << round << ": " << name.toStdString();
            ++pages;
        }
    }
    std::printf("%d pages checked, %d kills left a hidden partial file\n", pages, leftovers);
    // The kills must land inside writes, or this test proves nothing.
    EXPECT_GT(leftovers, 0);
}

TEST_F(KilledWritesTest, AKilledSettingsWriteLeavesTheOldOrTheNewValueAndNothingElseChanged) {
    SCOPED_TRACE(testing::Message() << "seed " << m_seed);
    // Sixty lines with full-width punctuation and backslashes surround the key, and the same key
    // appears again in another section; both must survive byte for byte.
    QString text = QStringLiteral("[设置]\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("键%1=值%1，保存位置 D:\\扫描图片\\%1\n").arg(i);
    text += QStringLiteral("自动保存=旧值\n[其他]\n自动保存=别的节\n");
    const QString key = QStringLiteral("自动保存");
    // The writer stores 新值 followed by a positive number with no leading zero.
    const QRegularExpression newValue(QStringLiteral("^新值[1-9][0-9]*$"));
    int changed = 0;
    for (int round = 0; round < kRounds; ++round) {
        test::TempHome home;
        home.writeSettings(text);
        const QByteArray before = test::fileBytes(home.settingsPath());
        // A setting write is much shorter than a page save, so the kill window is 300 ms.
        ASSERT_TRUE(killWriterAtRandom({QStringLiteral("setting"), home.program(), key}, 300)) << "round " << round;
        const QByteArray after = test::fileBytes(home.settingsPath());
        const auto value = Settings(home.program()).find(key);
        ASSERT_TRUE(value) << "round " << round << ": the file lost the key";
        ASSERT_TRUE(*value == QStringLiteral("旧值") || newValue.match(*value).hasMatch())
            << "round " << round << ": " << value->toStdString();
        // The expected file is the old bytes with only that one line swapped, in GBK with CRLF
        // endings. Any other changed byte fails, whether in the other section, a line ending or
        // the encoding.
        QByteArray expected = before;
        expected.replace(gbk::encode(key + QStringLiteral("=旧值\r\n")), gbk::encode(key + QLatin1Char('=') + *value + QStringLiteral("\r\n")));
        EXPECT_EQ(after, expected) << "round " << round << ": more than the one value changed";
        // The bool adds as 0 or 1, counting rounds whose value changed.
        changed += *value != QStringLiteral("旧值");
    }
    std::printf("%d of %d kills came after at least one write\n", changed, kRounds);
}

} // namespace
