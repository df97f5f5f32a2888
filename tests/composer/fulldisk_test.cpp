// A full disk and a read-only folder under every write the user starts: the save folder, the
// program directory and the composer's output folder sit on a small tmpfs. Each write says so in
// Chinese with the system's reason where it gives one, leaves no partial or hidden file, keeps
// the page, and works again once space (or writing) returns.
#include "collection/filenaming.h"
#include "collection/longimagehandoff.h"
#include "collection/pdfcomposition.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "composer/composersession.h"
#include "document/pagedocument.h"
#include "platform/qtpump.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/scopedenv.h"
#include "support/scriptedprompts.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <vector>

using namespace vellumo;

namespace {

// The pixel values come from the low bytes of x, y and x*y, so the picture varies across its whole
// area rather than being a flat fill.
QImage page() {
    QImage image(600, 800, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x * y) & 0xff));
    return image;
}

/// What the user was told and whether the write was done.
struct Attempt {
    // Whether the write went through.
    bool done = false;
    // The message the user saw, or empty when none was shown.
    QString told;
};

class FullDiskTest : public ::testing::Test {
public:
    // The input pictures go under the home root, not the program directory that m_disk covers, so
    // they can still be read while that disk is full or read-only.
    FullDiskTest() {
        QDir().mkpath(m_pictures);
        for (int i = 1; i <= 3; ++i) {
            const QString path = m_pictures + QStringLiteral("/%1.jpg").arg(i);
            page().save(path, "JPEG", 90);
            m_inputs << path;
        }
        QDir().mkpath(m_folder);
        QDir().mkpath(m_home.program() + QStringLiteral("/长图合成")); // as the composer's first start leaves it
        m_document.replacePage(page());
    }

    /// The latest prompt's text, the prompts cleared.
    QString told() {
        // Clearing the prompts makes each attempt report only the message it caused itself.
        const QString text = m_prompts.shown.empty() ? QString() : m_prompts.shown.back().text;
        m_prompts.shown.clear();
        return text;
    }

    // The format index reaches the routine through the lambda passed to m_routine, which is called
    // again on each save and so sees the value set here.
    Attempt save(int format) {
        m_controls.format = format;
        const bool done = bool(m_routine.manualSave());
        return {done, told()};
    }

    Attempt generate() {
        const PdfNotice notice = generatePdf(m_inputs, m_folder + QStringLiteral("/生成.pdf"), m_home.program());
        return {!notice.failed, notice.text};
    }

    Attempt handOff() {
        static const QByteArray composer(200000, 'x');
        m_shell.started.clear();
        const Status status = LongImageHandOff(m_home.program(), composer, m_shell).handOff(m_inputs);
        // A shell start is expected only when the hand-off succeeded, so a failed list write must
        // never launch the composer.
        EXPECT_EQ(m_shell.started.size(), status ? 1u : 0u) << "the composer starts only on a written list";
        return {bool(status), status ? QString() : status.error()};
    }

    Attempt writeSetting() {
        // The counter gives each call a new value, and the value is read back through a fresh
        // Settings object, so a value left from an earlier round cannot pass as a successful
        // write.
        static int round = 0;
        const QString value = QStringLiteral("D:\\扫描图片\\%1").arg(++round);
        Settings(m_home.program()).write(QStringLiteral("保存位置"), value);
        return {Settings(m_home.program()).text(QStringLiteral("保存位置")) == value, {}};
    }

    Attempt compose() {
        QtPump pump;
        // Each call builds a fresh session, so no state carries over from the blocked attempt to
        // the retry.
        ComposerSession session({m_prompts, pump, m_clock, m_shell}, m_home.program());
        for (const QString& path : m_inputs)
            session.inputs().append(path);
        // A session that is not ready reports failure along with whatever prompt explained it, and
        // compose is never reached.
        if (!session.readyToCompose())
            return {false, told()};
        session.compose(ComposeAxis::Long, 600, 30000);
        return {!session.outputs().isEmpty(), told()};
    }

protected:
    test::TempHome m_home;
    // Set while the fixture lives.
    test::ScopedEnv m_timeScale{"VELLUMO_TIME_SCALE", "0.001"};
    // Members are built in declaration order, so the small disk exists over the program directory
    // before the folders, settings and document below use that directory.
    test::SmallDisk m_disk{m_home.program(), 16 * 1024 * 1024};
    QString m_folder = m_home.program() + QStringLiteral("/扫描图片");
    QString m_pictures = m_home.root() + QStringLiteral("/图片");
    QStringList m_inputs;
    Settings m_settings{m_home.program()};
    test::FixedClock m_clock;
    test::ScriptedPrompts m_prompts;
    test::RecordingShell m_shell;
    PageDocument m_document{m_home.program(), m_clock};
    ScanList m_list;
    NamingState m_naming;
    SaveControls m_controls{m_folder};
    SaveRoutine m_routine{{m_settings, m_clock, m_prompts, m_shell}, m_list, m_document, m_naming,
                          m_home.program(), [this] { return m_controls; }};
};

struct Case {
    const char* name;
    std::function<Attempt(FullDiskTest&)> run;
    // An empty prefix matches any message, so only the reason check applies to that case.
    QString failure;  ///< how the message starts
    bool saysReason;  ///< whether the message carries the system's reason
};

/// Runs every write with the disk made unusable by `block` and usable again by `unblock`.
void checkEveryWrite(FullDiskTest& test, test::SmallDisk& disk, const PageDocument& document,
                     const std::vector<Case>& cases, const std::function<bool()>& block,
                     const std::function<void()>& unblock, const QString& reason) {
    // The board image is taken once; no blocked write may change what the page shows.
    const QImage before = document.board().image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory listing is taken before blocking and compared again after unblocking, to
        // show that a failed write left no file behind, including hidden ones.
        const QStringList entries = disk.entries();
        // If the disk cannot be blocked the case would test nothing, so the test stops here.
        ASSERT_TRUE(block());
        const Attempt failed = c.run(test);
        // The disk is restored before any checks so that the retry below runs with space or write
        // access back.
        unblock();
        EXPECT_FALSE(failed.done);
        EXPECT_TRUE(failed.told.startsWith(c.failure)) << failed.told.toStdString();
        if (c.saysReason) {
            EXPECT_TRUE(failed.told.contains(reason)) << failed.told.toStdString();
        }
        // Each message must be fully localized, with no system error text in English leaking
        // through.
        for (const char* english : {"Unknown", "error", "No space", "Read-only", "Permission"})
            EXPECT_FALSE(failed.told.contains(QLatin1String(english), Qt::CaseInsensitive)) << failed.told.toStdString();
        EXPECT_EQ(disk.entries(), entries) << "a partial or hidden file was left";
        EXPECT_EQ(document.board().image(), before) << "the page left the board";
        // The same write must now succeed with nothing reset in between, which shows that the
        // failure left no lasting state.
        const Attempt again = c.run(test);
        EXPECT_TRUE(again.done) << again.told.toStdString();
    }
}

// The page goes through the working file "photo.tem" in the program directory first.
const QString kSaveFailed = QStringLiteral("文件保存是失败,无法写入文件 ");

// Hand-off, settings and composer have no fixed message prefix. The settings case also skips the
// reason check, so it relies on the failed read-back and the unchanged directory listing.
std::vector<Case> everyWrite() {
    return {
        {"JPG", [](FullDiskTest& t) { return t.save(0); }, kSaveFailed, true},
        {"BMP", [](FullDiskTest& t) { return t.save(1); }, kSaveFailed, true},
        {"PNG", [](FullDiskTest& t) { return t.save(2); }, kSaveFailed, true},
        {"PDF", [](FullDiskTest& t) { return t.save(3); }, kSaveFailed, true},
        {"生成", [](FullDiskTest& t) { return t.generate(); }, QStringLiteral("PDF文件生成出错："), true},
        {"hand-off list", [](FullDiskTest& t) { return t.handOff(); }, QString(), true},
        {"settings write", [](FullDiskTest& t) { return t.writeSetting(); }, QString(), false},
        {"composer", [](FullDiskTest& t) { return t.compose(); }, QString(), true},
    };
}

TEST_F(FullDiskTest, EveryWriteOnAFullDiskSaysSoLeavesNothingAndWorksOnceSpaceReturns) {
    // An empty error confirms the small disk was mounted before any case runs.
    ASSERT_EQ(m_disk.error(), QString());
    checkEveryWrite(*this, m_disk, m_document, everyWrite(), [this] { return m_disk.fill(); },
                    [this] { m_disk.release(); }, QStringLiteral("磁盘空间不足"));
}

TEST_F(FullDiskTest, EveryWriteInAReadOnlyFolderSaysSoLeavesNothingAndWorksOnceWritable) {
    ASSERT_EQ(m_disk.error(), QString());
    checkEveryWrite(*this, m_disk, m_document, everyWrite(), [this] { return m_disk.setReadOnly(true); },
                    [this] { m_disk.setReadOnly(false); }, QStringLiteral("磁盘为只读"));
}

} // namespace
