/*
 * Runs whole compositions through ComposerSession and reads back the BMP files it writes. Pictures
 * are scaled to a fixed width on the long axis or a fixed height on the wide axis, then stacked
 * along the other axis. When the next picture would pass the maximum, the current output is
 * written and a new one starts. Each output is named from the clock's time plus a three- or
 * four-digit number, in the folder kept in boot.ini. Pictures that cannot be read are left out and
 * named in a message. The last test swaps the pump so clicks arrive during the naming wait.
 */
#include "composerfixture.h"

#include "collection/pixelresize.h"
#include "imaging/picture.h"
#include "platform/pump.h"
#include "settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vellumo;
using namespace vellumo::test;

namespace {

QImage outputImage(const QString& path) {
    // Outputs are BMP files; a decode failure fails the test and yields a null image.
    auto decoded = decodeBmp(fileBytes(path));
    EXPECT_TRUE(decoded) << decoded.error().toStdString();
    return decoded ? decoded.value() : QImage();
}

/// Every pixel of the rectangle is within `tolerance` of the colour in each channel.
::testing::AssertionResult filledWith(const QImage& image, QRect area, QRgb colour, int tolerance = 0) {
    // QRect bottom() and right() are inclusive, so a rect (x, y, w, h) is checked over exactly w×h
    // pixels. The first pixel off by more than tolerance in any channel is reported in hex.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) > tolerance || std::abs(qGreen(p) - qGreen(colour)) > tolerance
                || std::abs(qBlue(p) - qBlue(colour)) > tolerance)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << p;
        }
    return ::testing::AssertionSuccess();
}

TEST(ComposerSession, LongCompositionStacksPicturesAndStartsANewOutputPastTheMaximum) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    // Three formats, each scaling to 400 rows at width 600.
    session.addDropped({f.picture("1.bmp", solid(300, 200, qRgb(200, 0, 0))),
                        f.picture("2.png", solid(1200, 800, qRgb(0, 200, 0))),
                        f.picture("3.jpg", solid(600, 400, qRgb(0, 0, 200)))});
    // Width 600 makes every picture 400 rows high: 300×200 doubles and 1200×800 halves. Two
    // pictures make 800, within 1000; the third would make 1200, so it starts the second output.
    session.compose(ComposeAxis::Long, 600, 1000);

    ASSERT_EQ(session.outputs().size(), 2);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('|').toStdString();
    const QImage first = outputImage(session.outputs()[0]);
    const QImage second = outputImage(session.outputs()[1]);
    EXPECT_EQ(first.size(), QSize(600, 800));
    EXPECT_EQ(second.size(), QSize(600, 400));
    EXPECT_TRUE(filledWith(first, {0, 0, 600, 400}, qRgb(200, 0, 0)));
    EXPECT_TRUE(filledWith(first, {0, 400, 600, 400}, qRgb(0, 200, 0)));
    // The JPEG band allows 3 per channel for compression loss.
    EXPECT_TRUE(filledWith(second, {0, 0, 600, 400}, qRgb(0, 0, 200), 3));

    // Fourteen digits of date and time, then 999 … 9999; the wait makes the seconds differ.
    const QRegularExpression name(QStringLiteral("^(\\d{14})(\\d{3,4})\\.bmp$"));
    const auto one = name.match(QFileInfo(session.outputs()[0]).fileName());
    const auto two = name.match(QFileInfo(session.outputs()[1]).fileName());
    ASSERT_TRUE(one.hasMatch() && two.hasMatch());
    EXPECT_EQ(one.captured(1), QStringLiteral("20250304050607"));
    // SteppingClock moves on one second per read, so the two names differ in their time digits.
    EXPECT_NE(one.captured(1), two.captured(1));
    // The trailing number is at least 999 and, by the pattern, at most four digits.
    EXPECT_GE(one.captured(2).toInt(), 999);
    EXPECT_EQ(QFileInfo(session.outputs()[0]).path(), f.own + QStringLiteral("/长图合成"));
}

TEST(ComposerSession, WideCompositionPlacesPicturesLeftToRight) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    session.addDropped({f.picture("1.bmp", solid(200, 300, qRgb(200, 0, 0))),
                        f.picture("2.png", solid(800, 1200, qRgb(0, 200, 0))),
                        f.picture("3.bmp", solid(600, 600, qRgb(0, 0, 200)))});
    // Height 600 makes 200×300 and 800×1200 each 400 wide, while 600×600 stays 600 wide. 400 + 400
    // = 800 fits within 1000; adding 600 would not, so the square goes into its own output.
    session.compose(ComposeAxis::Wide, 600, 1000);
    ASSERT_EQ(session.outputs().size(), 2);
    const QImage first = outputImage(session.outputs()[0]);
    EXPECT_EQ(first.size(), QSize(800, 600));
    EXPECT_TRUE(filledWith(first, {0, 0, 400, 600}, qRgb(200, 0, 0)));
    EXPECT_TRUE(filledWith(first, {400, 0, 400, 600}, qRgb(0, 200, 0)));
    const QImage second = outputImage(session.outputs()[1]);
    EXPECT_EQ(second.size(), QSize(600, 600));
    EXPECT_TRUE(filledWith(second, second.rect(), qRgb(0, 0, 200)));
}

TEST(ComposerSession, StreamedBandsEqualTheAreaAverageOfEachPicture) {
    ComposerFixture f;
    QImage gradient(333, 251, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * y) & 0xFF));
    ComposerSession& session = f.start();
    session.addDropped({f.picture("a.png", gradient), f.picture("b.bmp", gradient.mirrored(true, false))});
    // Height 97 with a maximum large enough for both pictures gives a single output.
    session.compose(ComposeAxis::Wide, 97, 30000); // odd widths: row padding in the output
    ASSERT_EQ(session.outputs().size(), 1);
    const QImage out = outputImage(session.outputs()[0]);
    // 333·97/251 = 128.7, truncated to 128, so the output is 256×97.
    const int width = int(333 * (97.0 / 251));
    ASSERT_EQ(out.size(), QSize(2 * width, 97));
    const QImage a = resizeToPixelSize(gradient, width, 97).value();
    const QImage b = resizeToPixelSize(gradient.mirrored(true, false), width, 97).value();
    // Exact equality with resizeToPixelSize means the streamed scaling must produce the same
    // pixels as the whole-image resize, not an approximation.
    EXPECT_EQ(out.copy(0, 0, width, 97), a);
    EXPECT_EQ(out.copy(width, 0, width, 97), b);
}

TEST(ComposerSession, TransparentPartsOfAPngComposeAsWhitePaper) {
    ComposerFixture f;
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(qRgba(0, 0, 0, 0));
    // Only the top-left pixel is opaque blue; every other pixel is fully transparent.
    clear.setPixel(0, 0, qRgba(0, 0, 255, 255));
    ComposerSession& session = f.start();
    session.addDropped({f.picture("clear.png", clear)});
    session.compose(ComposeAxis::Long, 40, 30000);
    ASSERT_EQ(session.outputs().size(), 1);
    const QImage out = outputImage(session.outputs()[0]);
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 255));
    // Rect (1, 1, 39, 19) covers columns 1–39 and rows 1–19, which is everything except row 0 and
    // column 0.
    EXPECT_TRUE(filledWith(out, {1, 1, 39, 19}, qRgb(255, 255, 255)));
}

TEST(ComposerSession, MissingAndUnreadablePicturesAreLeftOutAndNamed) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    const QString missing = f.pictures + QStringLiteral("/不在.jpg");
    const QString notPicture = f.pictures + QStringLiteral("/文本.png");
    writeFileBytes(notPicture, "not a picture at all");
    // A header claiming more than the picture limits: refused from the header, never decoded.
    QByteArray huge = bmp24Header(40000, 10, 0, 0);
    huge.resize(huge.size() + 64);
    const QString tooLarge = f.pictures + QStringLiteral("/huge.bmp");
    writeFileBytes(tooLarge, huge);
    const QString good = f.picture("good.bmp", solid(100, 100, qRgb(1, 2, 3)));
    const QString changed = f.picture("changed.bmp", solid(100, 100, qRgb(1, 2, 3)));
    session.addDropped({missing, notPicture, tooLarge, good, changed});
    // changed was measured as 100×100 when it was added and then overwritten, so its failure shows
    // up only when composing.
    writeFileBytes(changed, "garbage now"); // replaced after it was measured

    session.compose(ComposeAxis::Long, 100, 30000);

    ASSERT_EQ(session.outputs().size(), 1);
    const QImage out = outputImage(session.outputs()[0]);
    EXPECT_TRUE(filledWith(out, {0, 0, 100, 100}, qRgb(1, 2, 3)));
    // The second 100-row band is the slot measured for changed; it stays white because the file no
    // longer decodes.
    EXPECT_TRUE(filledWith(out, {0, 100, 100, 100}, qRgb(255, 255, 255)));
    const QString shown = f.messages().join('\n');
    for (const QString& path : {missing, notPicture, tooLarge, changed})
        EXPECT_TRUE(shown.contains(path)) << path.toStdString();
    // Only failures are named; the good picture is not mentioned.
    EXPECT_FALSE(shown.contains(good));
}

TEST(ComposerSession, AnUnwritableOutputFolderGivesAMessageAndNoFile) {
    ComposerFixture f;
    const QString blocker = f.dir.path() + QStringLiteral("/file");
    writeFileBytes(blocker, "x");
    // The save folder is set under a path whose parent is a regular file, so the folder cannot be
    // created.
    IniFile(f.own + QStringLiteral("/boot.ini")).write(QStringLiteral("合成设置"), QStringLiteral("保存目录"),
                                                      blocker + QStringLiteral("/out"));
    ComposerSession& session = f.start();
    session.addDropped({f.picture("1.bmp", solid(10, 10, qRgb(1, 2, 3)))});
    session.compose(ComposeAxis::Long, 10, 100);
    EXPECT_TRUE(session.outputs().isEmpty());
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].contains(blocker));
    // The reason in the user's language, not the C library's English.
    EXPECT_TRUE(f.messages()[0].endsWith(QStringLiteral("（路径中有一项不是文件夹）"))) << f.messages()[0].toStdString();
    // Only the blocker file exists afterwards, so no output was left behind.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"file"});
}

TEST(ComposerSession, AMaximumLengthLoweredToThePictureLimitIsSaid) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    session.addDropped({f.picture("strip.bmp", solid(3000, 1, qRgb(1, 2, 3)))});
    // The message names the requested 30000 and the 10000 actually used.
    session.compose(ComposeAxis::Long, 30000, 30000); // 30000 × 30000 is over the picture limit
    ASSERT_EQ(session.outputs().size(), 1);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("最大长度 30000 超出图片尺寸上限，已按 10000 合成")});
}

TEST(ComposerSession, OutputFolderComesFromTheSettingsFileAndIsKeptThere) {
    ComposerFixture f;
    IniFile settings(f.own + QStringLiteral("/boot.ini"));
    // An unrelated key is written first, to check that saving the folder keeps it.
    settings.write(QStringLiteral("设置"), QStringLiteral("保存格式"), QStringLiteral("1"));
    // With no stored folder, the default folder under the program folder is used and created.
    EXPECT_EQ(f.start().outputFolder(), f.own + QStringLiteral("/长图合成"));
    EXPECT_TRUE(QFileInfo(f.own + QStringLiteral("/长图合成")).isDir());

    f.prompts.folderAnswers = {f.pictures};
    f.session->chooseOutputFolder();
    EXPECT_EQ(f.prompts.shown.back().text, QStringLiteral("选择保存目录"));
    EXPECT_EQ(settings.read(QStringLiteral("合成设置"), QStringLiteral("保存目录")), f.pictures);
    EXPECT_EQ(settings.read(QStringLiteral("设置"), QStringLiteral("保存格式")), QStringLiteral("1"));
    // A new session reads the chosen folder back from boot.ini.
    EXPECT_EQ(f.start().outputFolder(), f.pictures);

    // A cancelled choice keeps the current folder.
    f.prompts.folderAnswers = {std::nullopt};
    f.session->chooseOutputFolder();
    EXPECT_EQ(f.session->outputFolder(), f.pictures);
    f.session->openOutputFolder();
    ASSERT_EQ(f.shell.opened.size(), 1u);
    // openOutputFolder hands the folder to the shell as a local-file URL.
    EXPECT_EQ(f.shell.opened[0].toLocalFile(), f.pictures);
}

TEST(ComposerSession, ComposingNeedsAFolderAndPictures) {
    ComposerFixture f;
    // The default folder cannot be made: a file holds its name.
    writeFileBytes(f.own + QStringLiteral("/长图合成"), "x");
    ComposerSession& session = f.start();
    EXPECT_TRUE(session.outputFolder().isEmpty());
    EXPECT_FALSE(session.readyToCompose());
    // openOutputFolder also refuses and repeats the same message, shown with the error icon.
    session.openOutputFolder();
    EXPECT_EQ(f.messages(), (QStringList{"请先设置保存目录", "请先设置保存目录"}));
    EXPECT_EQ(f.prompts.shown[0].icon, PromptIcon::Error);

    ComposerFixture g;
    EXPECT_FALSE(g.start().readyToCompose());
    EXPECT_EQ(g.messages(), QStringList{"请先添加要合成的图片"});
    // One picture is enough to be ready.
    g.session->addDropped({g.picture("1.bmp", solid(10, 10, qRgb(1, 2, 3)))});
    EXPECT_TRUE(g.session->readyToCompose());
}

} // namespace

namespace {

/// Runs `during` inside every wait, as a click would arrive while the naming wait dispatches events.
class MeddlingPump final : public Pump {
public:
    std::function<void()> during;
    bool waitWhile(const std::function<bool()>& condition, int, int, const std::function<void(int)>&) override {
        // std::exchange clears during before calling it, so a nested wait started from inside it
        // does not run it again.
        if (during)
            std::exchange(during, nullptr)();
        // Returns the negated condition at once, without waiting or dispatching anything.
        return !condition();
    }
    void dispatch() override {}
};

TEST(ComposerSession, ClicksDuringTheNamingWaitDoNotDisturbTheComposition) {
    ComposerFixture f;
    MeddlingPump pump;
    ComposerSession session({f.prompts, pump, f.clock, f.shell}, f.own);
    session.addDropped({f.picture("1.bmp", solid(10, 10, qRgb(200, 0, 0))),
                        f.picture("2.bmp", solid(10, 10, qRgb(0, 200, 0))),
                        f.pictures + QStringLiteral("/gone.bmp")});
    // This runs in the first wait of the outer compose: it starts a second compose and then
    // confirms a clear of all inputs.
    pump.during = [&] {
        session.compose(ComposeAxis::Long, 10, 30000); // "开始合成" pressed again
        f.prompts.confirmAnswers = {true};
        session.clearInputs(); // "全部删除" meanwhile
    };
    session.compose(ComposeAxis::Long, 10, 30000);
    // Only one file is written, and it still holds both pictures: 10 wide, with two 10-row bands.
    ASSERT_EQ(session.outputs().size(), 1);
    const QImage out = outputImage(session.outputs()[0]);
    EXPECT_EQ(out.size(), QSize(10, 20));
    EXPECT_TRUE(filledWith(out, {0, 10, 10, 10}, qRgb(0, 200, 0)));
    EXPECT_TRUE(f.messages().join('\n').contains(QStringLiteral("gone.bmp")));
}

} // namespace
