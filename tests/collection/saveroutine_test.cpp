/*
 * Exercises SaveRoutine end to end against a temporary home, a fixed clock, scripted prompts and a
 * recording shell. Each test checks the files the routine writes, the paths it appends to the
 * ScanList, the prompts it shows and the name counter it keeps in the settings. Tests drive it
 * through manualSave, automaticSave, savePictures, saveSheet with waitForSheets, or
 * saveAndOpenFolder, after the fixture has put a page on the PageDocument board. The routine reads
 * folder, format and pixel fields through a callback at each save, so a test changes m_controls
 * between calls and the next save sees the change. ReadingSaveTest adds a text reader that the
 * test answers by hand, so a PDF save with recognition on stays pending until the test calls the
 * stored callback.
 */
#include "collection/filenaming.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "settings/gbk.h"
#include "imaging/imageconverter.h"
#include "imaging/picture.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "document/pagedocument.h"
#include "document/debuglog.h"
#include "document/scanstate.h"
#include "support/doubles.h"
#include "support/immutablefile.h"
#include "support/scriptedprompts.h"
#include "support/textpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <future>
#include <vector>

using namespace vellumo;
namespace keys = vellumo::keys;

namespace {

// Builds a solid RGB32 page of the given size; with a single colour, tests can check scaling by
// size alone and encoding by sampling any one pixel.
QImage page(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// The routine with every collaborator it needs, over a private program directory.
class SaveRoutineTest : public ::testing::Test {
protected:
    // Creates the save folder before any save, so only tests that point m_controls.folder
    // elsewhere meet a missing or unwritable folder. The default 248 × 351 page sets the ratio
    // that the width-only and height-only scaling cases work from.
    SaveRoutineTest() {
        QDir().mkpath(m_folder);
        m_controls.folder = m_folder;
        setPage(page(248, 351, qRgb(200, 40, 10)));
    }

    /// The page as a finished scan leaves it: on the board and as the current image.
    void setPage(const QImage& image) { m_document.replacePage(image); }
    /// The automatic save of the page the board shows, as after a scan.
    std::optional<QString> automaticSave(bool quiet = false) {
        // Passes the board image just as a scan would, so an automatic save writes exactly the
        // page the document shows.
        return m_routine.automaticSave(m_document.board().image(), quiet);
    }
    QStringList folderFiles() const {
        // Includes hidden files and sorts by name, so leftover working files whose names start
        // with a dot also fail the equality checks on the folder.
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString blockedFolder() const {
        // The returned folder lies beneath a regular file, so creating it or writing into it fails
        // because a path component is not a directory, whatever the permissions.
        QFile f(m_home.root() + QStringLiteral("/plain-file"));
        f.open(QIODevice::WriteOnly);
        return f.fileName() + QStringLiteral("/scans"); // unwritable even for root
    }

    test::TempHome m_home;
    Settings m_settings{m_home.program()};
    test::FixedClock m_clock;
    test::ScriptedPrompts m_prompts;
    test::RecordingShell m_shell;
    // Shares the fixed clock with the routine, so the debug log lines checked later carry the same
    // instant that the file names are made from.
    PageDocument m_document{m_home.program(), m_clock};
    ScanList m_list;
    NamingState m_naming;
    // The folder name holds non-ASCII characters, so every path compared in these tests also
    // covers file names outside Latin-1.
    QString m_folder = m_home.root() + QStringLiteral("/扫描图片");
    SaveControls m_controls;
    // Declared after every member it refers to, so each reference it holds is to an already
    // constructed object. The controls lambda returns m_controls by value, so each save reads the
    // fields as they stand at that moment.
    SaveRoutine m_routine{{m_settings, m_clock, m_prompts, m_shell}, m_list, m_document, m_naming,
                          m_home.program(), [this] { return m_controls; }};
};

// Covers manual and automatic saves of all four format indices, checking the path, the last list
// entry, the decoded size and colour, and the one success prompt.
TEST_F(SaveRoutineTest, EachFormatWritesADecodableFileAndListsIt) {
    struct Case { int format; const char* ext; bool automatic; };
    const std::vector<Case> cases = {{0, ".jpg", false}, {1, ".bmp", false}, {2, ".png", true}, {3, ".pdf", true},
                                     {3, ".pdf", false}, {0, ".jpg", true}};
    int seconds = 0;
    for (const Case& c : cases) {
        // A new second for each case gives each save a fresh time-based name, so the expected name
        // from makeName needs no collision suffix.
        m_clock.instant = QDateTime(QDate(2024, 5, 7), QTime(9, 30, seconds++));
        m_prompts.shown.clear();
        m_controls.format = c.format;
        m_controls.pixelWidth = QStringLiteral("80");
        // Only the width is set, so the height follows the page ratio; the same expected size
        // holds for both kinds of save.
        const auto path = c.automatic ? automaticSave() : m_routine.manualSave();
        const QString name = makeName(m_clock.instant, {}, m_settings) + QString::fromLatin1(c.ext);
        ASSERT_TRUE(path) << c.ext;
        EXPECT_EQ(*path, m_folder + QLatin1Char('/') + name);
        // The path just saved is the last list entry, so the list grows in save order.
        EXPECT_EQ(m_list.pathAt(m_list.count() - 1), *path);
        if (c.format == 3) {
            // The page went through temp.jpg into the document.
            EXPECT_EQ(imageFileSize(m_home.program() + QStringLiteral("/temp.jpg")), QSize(80, 113));
            QFile pdf(*path);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
        } else {
            auto saved = Picture::fromFile(*path);
            ASSERT_TRUE(saved) << saved.error().toStdString();
            EXPECT_EQ(saved->image().size(), QSize(80, 113)); // 80 × 351 / 248, truncated
            // Pixel (40, 56) sits near the centre of the 80 × 113 result; a tolerance of 3 allows
            // for the rounding that JPEG and scaling introduce.
            const QRgb centre = saved->image().pixel(40, 56);
            EXPECT_NEAR(qRed(centre), 200, 3);
            EXPECT_NEAR(qGreen(centre), 40, 3);
        }
        // Automatic PDF saves are silent; every other success names the file.
        const bool silent = c.automatic && c.format == 3;
        // Counts prompts whose text is exactly the success message with the bare file name rather
        // than the full path.
        EXPECT_EQ(m_prompts.count(QStringLiteral("文件保存成功,文件名为 ") + name), silent ? 0 : 1) << c.ext;
        EXPECT_EQ(m_prompts.shown.size(), silent ? 0u : 1u);
    }
    EXPECT_EQ(m_list.count(), int(cases.size()));
}

// The fixed clock stays at one instant, so both saves want the same base name and the second gets
// the _2 suffix instead of replacing the first. No pixel field is set, so each page keeps its
// size.
TEST_F(SaveRoutineTest, TwoSavesInOneSecondKeepBothPages) {
    const auto first = m_routine.manualSave();
    setPage(page(100, 60, qRgb(0, 0, 255)));
    const auto second = automaticSave();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, m_folder + QStringLiteral("/20240507090807.jpg"));
    EXPECT_EQ(*second, m_folder + QStringLiteral("/20240507090807_2.jpg"));
    // Sizes 248 × 351 and 100 × 60 show which page went into which file.
    EXPECT_EQ(imageFileSize(*first), QSize(248, 351));
    EXPECT_EQ(imageFileSize(*second), QSize(100, 60));
    EXPECT_EQ(m_list.allPaths(), (QStringList{*first, *second}));
    EXPECT_EQ(m_prompts.shown.back().text, QStringLiteral("文件保存成功,文件名为 20240507090807_2.jpg"));
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("20240507090807.jpg"), QStringLiteral("20240507090807_2.jpg")}));
}

// pixelWidth applies only to the whole-page save: pictures keep their own size, continue the
// suffix sequence after the page's base name and show no prompt.
TEST_F(SaveRoutineTest, PicturesAreSavedAtTheirOwnSizeUnderFreeNamesAndListedSilently) {
    m_controls.format = 1;
    m_controls.pixelWidth = QStringLiteral("80");
    const auto whole = m_routine.manualSave();
    m_prompts.shown.clear();
    std::optional<PicturesSaved> saved;
    m_routine.savePictures({page(30, 20, qRgb(0, 0, 255)), page(20, 30, qRgb(0, 255, 0))},
                           [&](PicturesSaved s) { saved = s; });
    ASSERT_TRUE(whole && saved);
    EXPECT_EQ(saved->failed, 0);
    // The manual save took the base name, so the two pictures take the next free suffixes, _2 and
    // _3, in the order they were given.
    const QString first = m_folder + QStringLiteral("/20240507090807_2.bmp");
    const QString second = m_folder + QStringLiteral("/20240507090807_3.bmp");
    EXPECT_EQ(imageFileSize(first), QSize(30, 20));
    EXPECT_EQ(Picture::fromFile(second)->image().pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(m_list.allPaths(), (QStringList{*whole, first, second}));
    EXPECT_TRUE(m_prompts.shown.empty());
}

// Each picture that fails gets its own prompt, here with no icon, unlike the automatic-save
// failures below; nothing is listed.
TEST_F(SaveRoutineTest, PicturesForAnUnwritableFolderAreSaidAndLeaveNoFile) {
    m_controls.folder = blockedFolder();
    std::optional<PicturesSaved> saved;
    m_routine.savePictures({page(30, 20, qRgb(0, 0, 255)), page(20, 30, qRgb(0, 255, 0))},
                           [&](PicturesSaved s) { saved = s; });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->failed, 2);
    ASSERT_EQ(m_prompts.shown.size(), 2u);
    EXPECT_EQ(m_prompts.shown[0].text, QStringLiteral("文件保存是失败,错误代码：4"));
    EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::None);
    EXPECT_EQ(m_list.count(), 0);
}

// The custom text is used as a name, not a path: each slash becomes an underscore and the counter,
// 1 here, is appended, so the file stays directly in the save folder.
TEST_F(SaveRoutineTest, CustomNamesCannotLeaveTheSaveFolder) {
    m_naming = {true, QStringLiteral("../../outside/x"), false};
    const auto path = m_routine.manualSave();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, m_folder + QStringLiteral("/.._.._outside_x1.jpg"));
    // Nothing is created above the temporary root either.
    EXPECT_FALSE(QFile::exists(m_home.root() + QStringLiteral("/outside")));
}

// All six cases fail in the blocked folder. The prompt text and icon depend on the format and on
// manual versus automatic, and the name counter still advances by one per attempt.
TEST_F(SaveRoutineTest, AnUnwritableFolderFailsWithTheCodeAndListsNothing) {
    m_naming = {true, QStringLiteral("ABC"), false};
    m_controls.folder = blockedFolder();
    struct Case { int format; bool automatic; QString message; PromptIcon icon; };
    // PDF failures add a line naming the file, followed by text this test does not check, so those
    // cases compare only the start of the prompt.
    const QString pdfLine = QStringLiteral("\r\n文件： ") + m_controls.folder;
    const std::vector<Case> cases = {
        {0, false, QStringLiteral("文件保存是失败,错误代码：4"), PromptIcon::None},
        {1, false, QStringLiteral("文件保存是失败,错误代码：4"), PromptIcon::None},
        {2, true, QStringLiteral("文件保存是失败,错误代码：4\r\n请尝试保存成其他格式"), PromptIcon::Error},
        {1, true, QStringLiteral("文件保存是失败,错误代码：4\r\n请尝试保存成其他格式"), PromptIcon::Error},
        {3, false, QStringLiteral("文件保存是失败\r\n"), PromptIcon::Error},
        {3, true, QStringLiteral("文件保存是失败\r\n"), PromptIcon::Error},
    };
    int expectedCounter = 0;
    for (const Case& c : cases) {
        m_prompts.shown.clear();
        m_controls.format = c.format;
        EXPECT_FALSE(c.automatic ? automaticSave() : m_routine.manualSave());
        ++expectedCounter; // the number is used up even though nothing was written
        ASSERT_EQ(m_prompts.shown.size(), 1u);
        if (c.format == 3)
            EXPECT_TRUE(m_prompts.shown[0].text.startsWith(c.message + pdfLine)) << m_prompts.shown[0].text.toStdString();
        else
            EXPECT_EQ(m_prompts.shown[0].text, c.message);
        EXPECT_EQ(m_prompts.shown[0].icon, c.icon);
        // The counter is kept as text in the settings: it reads 1 after the first failure and 6
        // after the sixth.
        EXPECT_EQ(m_settings.text(keys::kNameCounter), QString::number(expectedCounter));
    }
    EXPECT_EQ(m_list.count(), 0);
    // The automatic JPG/PNG save retried through photo.bmp.tem; the code is the retry's.
    EXPECT_TRUE(QFile::exists(m_home.program() + QStringLiteral("/photo.bmp.tem")));
    // The working file photo.tem is left in the program directory as well.
    EXPECT_TRUE(QFile::exists(m_home.program() + QStringLiteral("/photo.tem")));
}

// saveAndOpenFolder opens the folder in the shell whether or not the save worked, and does not
// create a missing folder.
TEST_F(SaveRoutineTest, AMissingFolderFailsAndSaveAndOpenStillOpensIt) {
    m_controls.folder = m_home.root() + QStringLiteral("/no such folder");
    m_routine.saveAndOpenFolder();
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].text, QStringLiteral("文件保存是失败,错误代码：4"));
    ASSERT_EQ(m_shell.opened.size(), 1u);
    // The shell receives a file URL, so the spaces in the folder name need no quoting.
    EXPECT_EQ(m_shell.opened[0], QUrl::fromLocalFile(m_controls.folder));
    EXPECT_FALSE(QDir(m_controls.folder).exists());
    EXPECT_EQ(m_list.count(), 0);

    // With the real folder, the same call saves and lists one page and makes the second shell
    // call.
    m_controls.folder = m_folder;
    m_routine.saveAndOpenFolder();
    EXPECT_EQ(m_list.count(), 1);
    ASSERT_EQ(m_shell.opened.size(), 2u);
    EXPECT_EQ(m_shell.opened[1], QUrl::fromLocalFile(m_folder));
}

// Each refusal is checked for both kinds of save, and must happen before a name is drawn or a byte
// is written anywhere.
TEST_F(SaveRoutineTest, OnlyAnAbsoluteFolderAndANameWithoutNulAreUsed) {
    // A relative folder would be found under the working directory: give it one that has it.
    const QString workingDirectory = m_home.root() + QStringLiteral("/cwd");
    // A folder with the relative name exists under the working directory, so a relative path would
    // resolve to a real, writable place and any write there would show up in the checks after the
    // loop.
    ASSERT_TRUE(QDir().mkpath(workingDirectory + QStringLiteral("/扫描图片")));
    const QString previous = QDir::currentPath();
    // The current directory is process-wide; it is restored after the loop, before the checks.
    ASSERT_TRUE(QDir::setCurrent(workingDirectory));
    const QString stray = m_home.root() + QStringLiteral("/stray");
    struct Case { const char* what; QString folder; QString customName; QString message; };
    const std::vector<Case> cases = {
        {"empty folder", QString(), QString(), QStringLiteral("保存位置为空，请先选择保存文件夹")},
        {"relative folder", QStringLiteral("扫描图片"), QString(),
         QStringLiteral("保存位置必须是完整的文件夹路径（以 / 开头）：扫描图片")},
        {"NUL in the folder", stray + QChar(u'\0') + QStringLiteral("/扫描图片"), QString(),
         QStringLiteral("保存位置含有空字符（\\0），无法使用：") + stray + QStringLiteral("\\0/扫描图片")},
        {"NUL in the custom name", m_folder, QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("C"),
         QStringLiteral("自定义名称含有空字符（\\0），无法使用：AB\\0C")},
    };
    for (const Case& c : cases) {
        for (const bool automatic : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (automatic ? ", automatic" : ", manual"));
            m_prompts.shown.clear();
            m_controls.folder = c.folder;
            // The first field is true only in the case that has a custom name, so the folder cases
            // would use time-based names.
            m_naming = {!c.customName.isEmpty(), c.customName, false};
            EXPECT_FALSE(automatic ? automaticSave() : m_routine.manualSave());
            ASSERT_EQ(m_prompts.shown.size(), 1u);
            // In the expected texts, the NUL appears as a backslash followed by 0, so the prompt
            // never carries a raw NUL character.
            EXPECT_EQ(m_prompts.shown[0].text, c.message) << m_prompts.shown[0].text.toStdString();
            EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
        }
    }
    QDir::setCurrent(previous);
    // Refused before anything was named or written: no number spent, no file anywhere.
    EXPECT_TRUE(m_settings.text(keys::kNameCounter).isEmpty());
    EXPECT_EQ(m_list.count(), 0);
    EXPECT_TRUE(QDir(workingDirectory + QStringLiteral("/扫描图片")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(workingDirectory).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stray));
    // No file with the time-based name landed at the root of the file system.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/20240507090807.jpg")));
    EXPECT_FALSE(QFileInfo::exists(m_home.program() + QStringLiteral("/photo.tem")));
}

// One hidden file in the save folder and one working file with an extra suffix, both of forms the
// routine writes, are removed by the first save. A hidden file of another form is kept.
TEST_F(SaveRoutineTest, ASaveFirstRemovesWhatKilledSavesLeftBehind) {
    const QString leftover = m_folder + QStringLiteral("/.vellumo-save-00000000deadbeef");
    const QString working = m_home.program() + QStringLiteral("/photo.tem.5eed");
    const QString someoneElses = m_folder + QStringLiteral("/.vellumo-save-notours");
    for (const QString& path : {leftover, working, someoneElses}) {
        ASSERT_TRUE(test::writeFileBytes(path, "partial"));
        // Aged an hour, as the files of an earlier save that was killed would be.
        test::ageFile(path, 3600);
    }
    ASSERT_TRUE(m_routine.manualSave());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_TRUE(QFileInfo::exists(someoneElses));
    // After the cleanup, the folder holds only the foreign file and the new page.
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral(".vellumo-save-notours"), QStringLiteral("20240507090807.jpg")}));
}

TEST_F(SaveRoutineTest, AStaleTempJpgIsNeverSavedAsThePage) {
    // An earlier page in "temp.jpg" that can be neither removed nor replaced.
    const QString tempJpg = m_home.program() + QStringLiteral("/temp.jpg");
    ASSERT_TRUE(test::writeFileBytes(tempJpg, encodeJpeg(page(10, 10, qRgb(0, 0, 0)), 90).value()));
    // While stuck exists, temp.jpg is meant to be immutable; isImmutable confirms this, and the
    // test stops with the message when it does not hold.
    const test::ImmutableFile stuck(tempJpg);
    ASSERT_TRUE(stuck.isImmutable()) << "this test needs root (CAP_LINUX_IMMUTABLE) and a file system with the immutable flag";
    // PDF is the format whose page goes through temp.jpg.
    m_controls.format = 3;
    for (const bool automatic : {false, true}) {
        m_prompts.shown.clear();
        EXPECT_FALSE(automatic ? automaticSave() : m_routine.manualSave());
        ASSERT_EQ(m_prompts.shown.size(), 1u);
        // Both kinds of save report the temp.jpg path and a file error rather than building a PDF
        // from the old black 10 × 10 page.
        EXPECT_EQ(m_prompts.shown[0].text,
                  QStringLiteral("文件保存是失败\r\n\r\n文件： ") + tempJpg + QStringLiteral("  错误信息：文件错误 0x03"));
        EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
    }
    EXPECT_EQ(m_list.count(), 0);
    EXPECT_TRUE(folderFiles().isEmpty());
}

// Width "0" and width "abc" both give a 1 × 1 page. A height of 100 alone gives a width of 70,
// since 70.66 is truncated. A width of 99999999 or a height of 2000000000 is refused.
TEST_F(SaveRoutineTest, PixelFieldsOfAnyTextGiveAPageOrAClearRefusal) {
    struct Case { const char* width; const char* height; std::optional<QSize> saved; };
    const std::vector<Case> cases = {
        {"0", "", QSize(1, 1)},
        {"abc", "", QSize(1, 1)},
        {"", "100", QSize(70, 100)}, // 100 × 248 / 351
        {"99999999", "", std::nullopt},
        {"", "2000000000", std::nullopt},
    };
    for (const Case& c : cases) {
        m_prompts.shown.clear();
        m_controls.pixelWidth = QString::fromLatin1(c.width);
        m_controls.pixelHeight = QString::fromLatin1(c.height);
        // The count and the folder listing are taken before the save, so a refusal can be shown to
        // leave both unchanged.
        const int listed = m_list.count();
        const QStringList before = folderFiles();
        const auto path = m_routine.manualSave();
        ASSERT_EQ(path.has_value(), c.saved.has_value()) << c.width << c.height;
        // Success and refusal alike show exactly one prompt.
        ASSERT_EQ(m_prompts.shown.size(), 1u);
        if (c.saved) {
            EXPECT_EQ(imageFileSize(*path), *c.saved);
            EXPECT_EQ(m_list.count(), listed + 1);
        } else {
            EXPECT_TRUE(m_prompts.shown[0].text.startsWith(QStringLiteral("文件保存是失败,"))) << m_prompts.shown[0].text.toStdString();
            // Chinese throughout, no text of a library.
            EXPECT_FALSE(m_prompts.shown[0].text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << m_prompts.shown[0].text.toStdString();
            EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
            EXPECT_EQ(m_list.count(), listed);
            EXPECT_EQ(folderFiles(), before);
        }
    }
    // The first listed page came from width "0"; its pixel must be white, with a red value of at
    // least 250 to allow for JPEG.
    auto white = Picture::fromFile(m_list.pathAt(0));
    ASSERT_TRUE(white);
    EXPECT_GE(qRed(white->image().pixel(0, 0)), 250);

    // The 1 × 1 white page also makes a valid PDF, though it is below the smallest PDF page.
    m_prompts.shown.clear();
    // Width "0" with the height cleared gives the same 1 × 1 page, now as a PDF.
    m_controls.format = 3;
    m_controls.pixelWidth = QStringLiteral("0");
    m_controls.pixelHeight.clear();
    const auto pdf = m_routine.manualSave();
    // On failure, the prompt text is streamed to explain why.
    ASSERT_TRUE(pdf) << m_prompts.shown.front().text.toStdString();
    EXPECT_TRUE(test::fileBytes(*pdf).startsWith("%PDF-"));
}

// A document with no page refuses both kinds of save before naming, so even with custom naming on
// the counter stays unset.
TEST_F(SaveRoutineTest, NothingScannedYetIsSaidAndCostsNoNumber) {
    PageDocument empty(m_home.program(), m_clock);
    m_naming = {true, QStringLiteral("ABC"), false};
    // A second routine is built over the empty document; it shares the list, settings and prompts
    // with the fixture.
    SaveRoutine routine({m_settings, m_clock, m_prompts, m_shell}, m_list, empty, m_naming,
                        m_home.program(), [this] { return m_controls; });
    EXPECT_FALSE(routine.manualSave());
    EXPECT_FALSE(routine.automaticSave(empty.board().image(), false));
    EXPECT_EQ(m_prompts.count(QStringLiteral("没有可保存的图片，请先扫描")), 2);
    EXPECT_TRUE(m_settings.text(keys::kNameCounter).isEmpty());
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_EQ(m_list.count(), 0);
}

// quiet suppresses the success prompt but not the list entry.
TEST_F(SaveRoutineTest, AQuietAutomaticSaveIsListedWithoutAMessage) {
    const auto automatic = automaticSave(true);
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(m_prompts.shown.empty());
    EXPECT_EQ(m_list.allPaths(), QStringList{*automatic});
}

// saveSheet queues a sheet; waitForSheets blocks until every queued sheet is done, so the checks
// after it see all the files and prompts.
TEST_F(SaveRoutineTest, FeederSheetsAreWrittenBehindTheScanAndListedInTheirOrder) {
    const int widths[] = {300, 320, 340};
    for (int w : widths) {
        // Widths 300, 320 and 340 identify each sheet in its file.
        setPage(page(w, 200, qRgb(20, 120, 60)));
        m_routine.saveSheet(m_document.board().image());
    }
    m_routine.waitForSheets();
    EXPECT_TRUE(m_prompts.shown.empty()) << m_prompts.shown[0].text.toStdString();
    // The working file holds the last sheet, as after saves made one by one.
    auto working = Picture::fromFile(m_home.program() + QStringLiteral("/photo.tem"));
    ASSERT_TRUE(working);
    EXPECT_EQ(working->image().width(), 340);

    // A save of another kind comes after the sheets, in the list and in the names.
    setPage(page(360, 200, qRgb(20, 120, 60)));
    // A manual save after three sheets takes the fourth name, _4, and the fourth list place.
    ASSERT_TRUE(m_routine.manualSave());
    const QStringList names = {QStringLiteral("20240507090807.jpg"), QStringLiteral("20240507090807_2.jpg"),
                               QStringLiteral("20240507090807_3.jpg"), QStringLiteral("20240507090807_4.jpg")};
    ASSERT_EQ(m_list.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_list.pathAt(i), m_folder + QLatin1Char('/') + names[i]);
        auto saved = Picture::fromFile(m_list.pathAt(i));
        ASSERT_TRUE(saved) << i;
        // List places 0 to 3 hold widths 300, 320, 340 and 360.
        EXPECT_EQ(saved->image().width(), 300 + 20 * i);
    }
    EXPECT_EQ(folderFiles(), names); // nothing hidden left behind
}

// A custom encoder makes the first sheet finish after the third, and the second sheet goes to the
// blocked folder. Names and list still follow the order in which the sheets were handed in.
TEST_F(SaveRoutineTest, FeederSheetsKeepTheirNamesAndOrderWhenEncodesFinishOutOfOrderOrFail) {
    // The first sheet's encode waits until the third has been encoded; the second cannot be
    // written at all. Names and list follow the sheets, and the failure is said in its place.
    std::promise<void> thirdEncoded;
    // Shared so the encoder lambda can hold its own copy by value while the promise stays with the
    // test.
    std::shared_future<void> third = thirdEncoded.get_future().share();
    std::atomic<bool> firstWaited = false;
    // Called for each sheet on whichever thread writes it; it delegates to convertImage and
    // returns its code unchanged.
    m_routine.setPictureEncoder([&, third](const QImage& image, const QString& target, PictureFormat format, int quality) {
        if (image.width() == 300)
            firstWaited = third.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        const int code = convertImage(image, target, format, quality);
        if (image.width() == 340)
            thirdEncoded.set_value();
        return code;
    });
    std::vector<std::size_t> messagesWhenListed;
    // Records how many prompts existed at each append, to show where the failure prompt falls
    // among the listings.
    QObject::connect(&m_list, &ScanList::appended, [&] { messagesWhenListed.push_back(m_prompts.shown.size()); });
    const QString blocked = blockedFolder();
    for (int w : {300, 320, 340, 360}) {
        // Only the 320-wide sheet points at the blocked folder; the folder is read at each
        // saveSheet call.
        m_controls.folder = w == 320 ? blocked : m_folder;
        setPage(page(w, 200, qRgb(20, 120, 60)));
        m_routine.saveSheet(m_document.board().image());
    }
    m_routine.waitForSheets();
    EXPECT_TRUE(firstWaited); // the third sheet was encoded before the first

    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].text, QStringLiteral("文件保存是失败,错误代码：4\r\n请尝试保存成其他格式"));
    // The failed sheet leaves no gap: the three written sheets take the base name, _2 and _3.
    const QStringList names = {QStringLiteral("20240507090807.jpg"), QStringLiteral("20240507090807_2.jpg"),
                               QStringLiteral("20240507090807_3.jpg")};
    const int widths[] = {300, 340, 360};
    ASSERT_EQ(m_list.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_list.pathAt(i), m_folder + QLatin1Char('/') + names[i]) << m_list.pathAt(i).toStdString();
        EXPECT_EQ(imageFileSize(m_list.pathAt(i)), QSize(widths[i], 200)) << i;
    }
    // The 300 sheet was listed before the failure prompt and the 340 and 360 sheets after it, so
    // the failure is reported in the sheet's own place.
    EXPECT_EQ(messagesWhenListed, (std::vector<std::size_t>{0, 1, 1}));
    EXPECT_EQ(folderFiles(), names); // nothing hidden left behind
    // The working file holds the last sheet.
    EXPECT_EQ(imageFileSize(m_home.program() + QStringLiteral("/photo.tem")), QSize(360, 200));
}

// A single failing sheet gets the automatic-save failure text with the retry hint, shown once.
TEST_F(SaveRoutineTest, AFeederSheetThatCannotBeWrittenIsSaidOnceAndNotListed) {
    m_controls.folder = blockedFolder();
    m_routine.saveSheet(m_document.board().image());
    m_routine.waitForSheets();
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].text, QStringLiteral("文件保存是失败,错误代码：4\r\n请尝试保存成其他格式"));
    EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(m_list.count(), 0);
    // It was retried through the working files like any automatic save.
    EXPECT_TRUE(QFile::exists(m_home.program() + QStringLiteral("/photo.bmp.tem")));
}

// With the log on, each manual save with custom name N and counter values 1 to 7 writes its
// outcome to ts.log. Lines are GBK-encoded, joined by CRLF, and start with the fixed clock's time.
TEST_F(SaveRoutineTest, ManualSavesWriteTheirDebugLines) {
    m_document.log().setEnabled(true);
    struct Case { int format; bool blocked; const char* line; };
    // JPG and BMP lines state success or failure. PNG lines do not, so the two PNG lines differ
    // only in the counter.
    const std::vector<Case> cases = {
        {0, false, "   保存文件成功 【 N1.jpg 】"}, {0, true, "   保存文件失败 【 N2.jpg 】"},
        {1, false, "   保存文件成功 【 N3.bmp 】"}, {1, true, "   保存文件失败 【 N4.bmp 】"},
        {2, false, "   保存文件 【 N5.png 】"},     {2, true, "   保存文件 【 N6.png 】"},
        {3, true, "   保存文件 【 N7.pdf 】  "}, // a PDF is logged only when it fails
    };
    m_naming = {true, QStringLiteral("N"), false};
    const QString blocked = blockedFolder();
    for (const Case& c : cases) {
        m_controls.format = c.format;
        m_controls.folder = c.blocked ? blocked : m_folder;
        m_routine.manualSave();
    }
    m_controls.format = 3; // N8.pdf: written, so no line
    m_controls.folder = m_folder;
    m_routine.manualSave();
    automaticSave(); // the automatic save writes no line

    QFile file(m_home.program() + QStringLiteral("/ts.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Decoded from GBK and split on CRLF with empty pieces dropped, so a trailing separator adds
    // no line.
    const QStringList lines = gbk::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList expected;
    // Every expected line begins with the fixed clock's time in the log's format.
    for (const Case& c : cases)
        expected << QStringLiteral("2024-05-07 09:08:07") + QString::fromUtf8(c.line);
    EXPECT_EQ(lines, expected);
}

} // namespace

// With the recognition flag set, the PDF save reads the text page and adds its text; each known
// line must appear in the extracted text.
TEST_F(SaveRoutineTest, APageSavedAsPdfCarriesItsTextWhenRecognitionIsOn) {
    FlagSetting(m_settings, keys::kPdfRecognition).set(true);
    setPage(test::textPage());
    m_controls.format = 3;

    const auto path = m_routine.manualSave();

    ASSERT_TRUE(path);
    // The extracted text and each line both pass through test::squeezed, so they are compared in
    // the same form.
    const QString text = test::squeezed(test::pdfText(*path));
    for (const QString& line : test::kTextPageLines)
        EXPECT_TRUE(text.contains(test::squeezed(line))) << text.toStdString();
    // The PDF contains temp.jpg byte for byte, so the page is embedded as that JPEG.
    EXPECT_TRUE(test::fileBytes(*path).contains(test::fileBytes(m_home.program() + QStringLiteral("/temp.jpg"))));
}

namespace {

/// A text reader that keeps what it was asked and answers when the test says.
struct HeldReader {
    std::vector<RecognitionWorkers::Load> pages;
    std::function<void(PdfTextLayers)> answer;
    int calls = 0;
    // The returned reader stores the pages and the completion callback and returns without calling
    // it; the test later calls answer to finish the save. It captures this, so the HeldReader must
    // outlive every call.
    TextLayerReader reader() {
        return [this](std::vector<RecognitionWorkers::Load> p, std::function<void(PdfTextLayers)> done) {
            ++calls;
            pages = std::move(p);
            answer = std::move(done);
        };
    }
};

// One recognised word, boxed 2 pixels inside each edge: for 300 × 120, the box is QRect(2, 2, 296,
// 116).
RecognisedPage oneWord(const QString& word, QSize size) {
    return {size, {{word, QRect(2, 2, size.width() - 4, size.height() - 4)}}, word};
}

/// Saves as PDF with "PDF文字识别" on and a reader the test answers.
class ReadingSaveTest : public SaveRoutineTest {
protected:
    // Every save in these tests is a PDF with recognition on, read by m_held.
    ReadingSaveTest() {
        FlagSetting(m_settings, keys::kPdfRecognition).set(true);
        m_controls.format = 3;
        m_routine.setTextReader(m_held.reader());
    }
    // Stores the result in m_saved, which stays empty until the routine calls back.
    void savePictures(std::vector<QImage> pictures) {
        m_routine.savePictures(std::move(pictures), [this](PicturesSaved s) { m_saved = s; });
    }

    HeldReader m_held;
    std::optional<PicturesSaved> m_saved;
};

} // namespace

// Parts saved as PDFs used to be read one by one while the caller waited.
TEST_F(ReadingSaveTest, PicturesGoingIntoPdfsAreReadTogetherFirstAndEachGetsItsOwnText) {
    HeldReader& held = m_held;
    std::optional<PicturesSaved>& saved = m_saved;
    const QSize size(300, 120);
    // Two pages of different shades, so that each load can be told apart.
    savePictures({page(300, 120, qRgb(255, 255, 255)), page(300, 120, qRgb(250, 250, 250))});

    EXPECT_FALSE(saved) << "nothing is saved before the text is in";
    EXPECT_EQ(held.calls, 1);
    ASSERT_EQ(held.pages.size(), 2u);
    // Each Load is called to get its image; the second yields the 250 grey page, so the order
    // given is kept.
    EXPECT_EQ(held.pages[1]()->pixel(0, 0), qRgb(250, 250, 250));
    // While reading runs, the document's holder names the recognition task.
    EXPECT_EQ(m_document.holder(), QStringLiteral("PDF文字识别"));
    EXPECT_TRUE(folderFiles().isEmpty());

    // A second press while the first reading runs starts no second one and saves nothing.
    std::optional<PicturesSaved> again;
    // The second call is answered at once as cancelled, with a wait prompt, and the reader is not
    // called again.
    m_routine.savePictures({page(300, 120, qRgb(255, 255, 255))}, [&](PicturesSaved s) { again = s; });
    EXPECT_EQ(held.calls, 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->cancelled);
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown.back().text, QStringLiteral("请等待“PDF文字识别”完成后再操作"));
    m_prompts.shown.clear();

    // One layer per picture, in the order given; each PDF must carry only its own word.
    PdfTextLayers layers;
    layers.pages = {oneWord(QStringLiteral("alpha"), size), oneWord(QStringLiteral("omega"), size)};
    held.answer(layers);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->failed, 0);
    // The holder is cleared once the answer arrives.
    EXPECT_TRUE(m_document.holder().isEmpty());
    ASSERT_EQ(m_list.count(), 2);
    EXPECT_EQ(test::squeezed(test::pdfText(m_list.allPaths()[0])), QStringLiteral("alpha"));
    EXPECT_EQ(test::squeezed(test::pdfText(m_list.allPaths()[1])), QStringLiteral("omega"));
    EXPECT_TRUE(m_prompts.shown.empty());
}

// A cancelled answer saves nothing and says so. An answer whose page is nullopt and that carries a
// problem still saves the PDF, without text, and adds a second prompt naming the problem.
TEST_F(ReadingSaveTest, ACancelledReadingSavesNoPictureAndTextThatCannotBeReadLeavesThePdfWithoutIt) {
    HeldReader& held = m_held;
    std::optional<PicturesSaved>& saved = m_saved;
    savePictures({page(300, 120, qRgb(255, 255, 255))});
    PdfTextLayers cancelled;
    cancelled.cancelled = true;
    held.answer(cancelled);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->cancelled);
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("已取消，页面没有保存为PDF文件")});
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_TRUE(m_document.holder().isEmpty());

    // Missing language data: the page is still saved and listed, without a layer, and said.
    m_prompts.shown.clear();
    setPage(page(300, 120, qRgb(255, 255, 255)));
    // With the reader pending, the manual save returns no path; the file is written only when
    // answer is called.
    EXPECT_FALSE(m_routine.manualSave());
    PdfTextLayers unread;
    // A nullopt page means no layer for that page; the problem text follows the success prompt.
    unread.pages = {std::nullopt};
    unread.problem = QStringLiteral("缺少文字识别语言数据");
    held.answer(unread);
    ASSERT_EQ(m_list.count(), 1);
    EXPECT_TRUE(QFileInfo(m_list.allPaths()[0]).size() > 0);
    ASSERT_EQ(m_prompts.shown.size(), 2u);
    EXPECT_TRUE(m_prompts.shown[0].text.startsWith(QStringLiteral("文件保存成功")));
    EXPECT_EQ(m_prompts.shown[1].text, QStringLiteral("PDF文件已保存，但没有文字层：缺少文字识别语言数据"));
}
