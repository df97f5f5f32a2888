/*
 * Checks ScanList on its own: append returns the new entry's position, out-of-range positions read
 * as an empty path or are ignored, ticks can be set, all selected or inverted, and path snapshots
 * follow list order. Two free functions are checked alongside it. openListedFile hands an existing
 * file to the shell and prompts for a missing one. previewPicture returns an image only for an
 * existing picture file not named as a PDF.
 */
#include "collection/scanlist.h"
#include "imaging/imageconverter.h"
#include "support/doubles.h"
#include "support/scriptedprompts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <vector>

using namespace vellumo;

namespace {

class ScanListTest : public ::testing::Test {
protected:
    // Appends n paths named page 1.jpg, page 2.jpg and so on, so entry i holds page i+1.
    void fill(int n) {
        for (int i = 0; i < n; ++i)
            m_list.append(QStringLiteral("/scans/page %1.jpg").arg(i + 1));
    }
    // Reads every entry's tick in list order, so whole vectors can be compared.
    std::vector<bool> ticks() const {
        std::vector<bool> out;
        for (int i = 0; i < m_list.count(); ++i)
            out.push_back(m_list.isTicked(i));
        return out;
    }

    ScanList m_list;
};

TEST_F(ScanListTest, AppendNumbersEntriesByPositionAndShowsThePath) {
    EXPECT_EQ(m_list.append(QStringLiteral("/a/1.jpg")), 0);
    EXPECT_EQ(m_list.append(QStringLiteral("/a/2.png")), 1);
    EXPECT_EQ(m_list.append(QStringLiteral("/a/3.pdf")), 2);
    ASSERT_EQ(m_list.count(), 3);
    EXPECT_EQ(m_list.pathAt(1), QStringLiteral("/a/2.png"));
    // Position 3 in a three-entry list and position -1 both give an empty string.
    EXPECT_EQ(m_list.pathAt(3), QString());
    EXPECT_EQ(m_list.pathAt(-1), QString());
    EXPECT_FALSE(m_list.isTicked(0));
}

TEST_F(ScanListTest, TicksSelectAllAndInvert) {
    // Both calls run on the empty list first, to show they accept zero entries.
    m_list.selectAll(); // empty list: nothing happens, nothing breaks
    m_list.invertTicks();
    EXPECT_EQ(m_list.count(), 0);

    fill(4);
    m_list.setTicked(1, true);
    m_list.setTicked(9, true); // outside the list: ignored
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false, false}));
    // Inverting flips each tick, and a second inversion restores the earlier state; tickedPaths
    // lists ticked entries in list order.
    m_list.invertTicks();
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(m_list.tickedPaths(), (QStringList{m_list.pathAt(0), m_list.pathAt(2), m_list.pathAt(3)}));
    m_list.invertTicks();
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false, false}));
    m_list.selectAll();
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ScanListTest, SnapshotsFollowListOrder) {
    fill(3);
    EXPECT_EQ(m_list.allPaths(), (QStringList{m_list.pathAt(0), m_list.pathAt(1), m_list.pathAt(2)}));
    EXPECT_EQ(m_list.pathsFrom(1), (QStringList{m_list.pathAt(1), m_list.pathAt(2)}));
    // pathsFrom at count() returns an empty list.
    EXPECT_TRUE(m_list.pathsFrom(3).isEmpty());
    EXPECT_TRUE(m_list.tickedPaths().isEmpty());
}

TEST(OpenListedFile, OpensAnExistingFileAndReportsAMissingOne) {
    test::TempHome home;
    test::ScriptedPrompts prompts;
    test::RecordingShell shell;
    const QString existing = home.root() + QStringLiteral("/my scans/page one.jpg");
    QDir().mkpath(home.root() + QStringLiteral("/my scans"));
    ASSERT_TRUE(test::writeFileBytes(existing, "x"));

    // A missing file opens nothing and shows one error prompt.
    openListedFile(home.root() + QStringLiteral("/deleted.jpg"), shell, prompts);
    EXPECT_TRUE(shell.opened.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("文件不存在"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Error);

    openListedFile(existing, shell, prompts);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].toLocalFile(), existing); // spaces and all, no quoting
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST(PreviewPicture, ImagesAreShownPdfAndMissingFilesAreNot) {
    test::TempHome home;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto png = encodePng(image);
    ASSERT_TRUE(png);
    const QString picture = home.root() + QStringLiteral("/p.png");
    // The upper-case .PDF name is refused even though its bytes are a valid PNG.
    const QString pdfNamed = home.root() + QStringLiteral("/p.PDF"); // picture bytes, PDF name
    for (const QString& path : {picture, pdfNamed}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*png);
    }
    const auto shown = previewPicture(picture);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(30, 20));
    EXPECT_FALSE(previewPicture(pdfNamed));
    EXPECT_FALSE(previewPicture(home.root() + QStringLiteral("/gone.jpg")));
}

} // namespace
