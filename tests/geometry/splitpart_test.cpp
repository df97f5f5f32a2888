/*
 * Checks the turning and straightening of a SplitPart, which holds the unturned picture as BMP
 * bytes in source, the picture on display in shown, and a pending free angle in angle. turnPart
 * adds a counter-clockwise turn to the angle. When the total comes to a multiple of 90, as 270 and
 * 360 do here, the turn goes into a new source and the angle returns to 0; otherwise shown is
 * redrawn by freeAngleTurn from the unchanged source. typedTurnAngle and the mouse-turn functions
 * turn typed text and drag directions into such angles, and correctPart straightens a part from
 * its source.
 */
#include "geometry/freeangleturn.h"
#include "geometry/imageobject.h"
#include "geometry/mouseturn.h"
#include "geometry/splitpart.h"
#include "imaging/bmpcodec.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTransform>

using namespace vellumo;

namespace {

/// Four coloured quadrants on a 40 × 30 picture, so that any turn or mirror shows.
QImage quadrants() {
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 15, Qt::red);
    p.fillRect(20, 0, 20, 15, Qt::green);
    p.fillRect(0, 15, 20, 15, Qt::blue);
    p.fillRect(20, 15, 20, 15, Qt::black);
    return image;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that returns
// a value; a failure is recorded and the test goes on.
SplitPart partOf(const QImage& picture) {
    Result<SplitPart> part = SplitPart::from(picture);
    EXPECT_TRUE(part.ok());
    return std::move(part).value();
}

// The expected shown picture for a free turn: freeAngleTurn applied to the source bytes, then
// decoded.
QImage freelyTurned(const QByteArray& source, double degrees) {
    return decodeBmp(freeAngleTurn(source, degrees).value()).value();
}

// With y growing downward, QTransform's positive angle turns the picture clockwise on screen; the
// result is converted back to RGB32 for comparison.
QImage clockwise(const QImage& picture, int degrees) {
    return picture.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_RGB32);
}

// Turns count counter-clockwise, as the free-angle turn does: "顺时针90°" passes 270.
TEST(TurnPart, QuarterTurnsBecomeTheNewSourceAndKeepNoAngle) {
    const QImage picture = quadrants();
    SplitPart part = partOf(picture);
    ASSERT_TRUE(turnPart(part, 270).ok());
    EXPECT_EQ(part.shown, clockwise(picture, 90));
    EXPECT_EQ(decodeBmp(part.source).value(), clockwise(picture, 90));
    EXPECT_EQ(part.angle, 0);
    // Adding 90 completes a whole turn and gives back the first picture exactly.
    ASSERT_TRUE(turnPart(part, 90).ok());
    EXPECT_EQ(part.shown, picture);
}

TEST(TurnPart, TypedOneIsAFreeTurnBy359FromTheUnturnedSource) {
    SplitPart part = partOf(quadrants());
    const QByteArray source = part.source;
    // Typed 1 means one degree clockwise, which becomes 360 - 1 = 359 counter-clockwise.
    ASSERT_TRUE(turnPart(part, typedTurnAngle(QStringLiteral("1")).value()).ok());
    EXPECT_FLOAT_EQ(part.angle, 359);
    EXPECT_EQ(part.shown, freelyTurned(source, 359));
    EXPECT_TRUE(part.source == source) << "a free turn must keep the unturned source";
}

TEST(TurnPart, ThreeTypedThirtiesFoldAt270IntoANewSource) {
    const QImage picture = quadrants();
    SplitPart part = partOf(picture);
    const QByteArray source = part.source;
    const float typed = typedTurnAngle(QStringLiteral("30")).value();
    ASSERT_TRUE(turnPart(part, typed).ok());
    // Each typed 30 takes 30 off the total: 330, then 300, then 270, which goes into the source.
    EXPECT_FLOAT_EQ(part.angle, 330);
    EXPECT_EQ(part.shown, freelyTurned(source, 330));
    ASSERT_TRUE(turnPart(part, typed).ok());
    EXPECT_FLOAT_EQ(part.angle, 300);
    EXPECT_EQ(part.shown, freelyTurned(source, 300)) << "the second turn starts again from the source";
    ASSERT_TRUE(turnPart(part, typed).ok());
    EXPECT_EQ(part.angle, 0);
    EXPECT_EQ(part.shown, clockwise(picture, 90)) << "three turns of 30 clockwise are 90 clockwise";
    EXPECT_EQ(decodeBmp(part.source).value(), clockwise(picture, 90));
}

TEST(TurnPart, QuarterTurnOfAFreelyTurnedPartIsAFreeTurnOfTheSum) {
    SplitPart part = partOf(quadrants());
    const QByteArray source = part.source;
    ASSERT_TRUE(turnPart(part, 330).ok());
    ASSERT_TRUE(turnPart(part, 90).ok());
    // 330 + 90 = 420, which reduces to 60; that is not a multiple of 90, so the turn stays free.
    EXPECT_FLOAT_EQ(part.angle, 60);
    EXPECT_EQ(part.shown, freelyTurned(source, 60));
    EXPECT_TRUE(part.source == source);
}

TEST(TurnPart, DragStraightRightTurnsBy360AndChangesNothing) {
    const QImage picture = quadrants();
    SplitPart part = partOf(picture);
    // A drag straight right gives 360, a whole turn, which turnPart treats as no change.
    const std::optional<float> turn = releaseTurnAngle({10, 10}, {30, 10});
    ASSERT_TRUE(turn.has_value());
    EXPECT_FLOAT_EQ(*turn, 360);
    ASSERT_TRUE(turnPart(part, *turn).ok());
    EXPECT_EQ(part.angle, 0);
    EXPECT_EQ(part.shown, picture);
}

TEST(TypedTurnAngle, OnlyNumbersTurn) {
    // Surrounding spaces are ignored, and the result is 360 minus the typed value modulo 360: 12.5
    // gives 347.5, and -90 gives 450, reduced to 90.
    EXPECT_FLOAT_EQ(typedTurnAngle(QStringLiteral(" 12.5 ")).value(), 347.5f);
    EXPECT_FLOAT_EQ(typedTurnAngle(QStringLiteral("-90")).value(), 90);
    EXPECT_FLOAT_EQ(typedTurnAngle(QStringLiteral("2147483647")).value(), 233) << "127 clockwise past whole turns";
    // Empty text, letters, a number with trailing text, NaN, infinity and a number too large for a
    // double are all refused.
    for (const char* text : {"", "abc", "12度", "nan", "inf", "1e400"})
        EXPECT_FALSE(typedTurnAngle(QString::fromUtf8(text)).has_value()) << text;
}

TEST(MouseTurn, ShownAndReleaseAnglesByDirection) {
    struct Case {
        QPoint to;
        float shown;
        float turn;
    };
    const QPoint anchor(100, 100);
    // The shown angle is the drag direction in screen degrees plus 180, with y growing downward:
    // straight down is 90 + 180 = 270.
    const Case cases[] = {
        {{150, 100}, 180, 360},  // straight right
        {{150, 150}, 225, 45},   // right and down
        {{150, 50}, 135, 315},   // right and up
        {{100, 150}, 270, 90},   // straight down
        {{100, 50}, 90, 90},     // straight up: -90 + 180
        {{50, 150}, 315, -45},   // left and down
        {{50, 100}, 0, 180},     // straight left
        {{50, 50}, 45, 225},     // left and up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x() << "," << c.to.y());
        EXPECT_NEAR(shownTurnAngle(anchor, c.to), c.shown, 1e-3);
        EXPECT_NEAR(releaseTurnAngle(anchor, c.to).value(), c.turn, 1e-3);
    }
    // A release at the anchor itself has no direction, so it gives no turn.
    EXPECT_FALSE(releaseTurnAngle(anchor, anchor).has_value());
}

/// A small skewed "text" picture: dark word blocks on white, turned by 3 degrees.
QImage skewedText() {
    QImage straight(400, 300, QImage::Format_RGB32);
    straight.fill(Qt::white);
    QPainter ink(&straight);
    for (int y = 30; y < 270; y += 18)
        for (int x = 30; x < 360; x += 50)
            ink.fillRect(x, y, 40, 8, QColor(20, 20, 30));
    ink.end();
    // Turns the word grid by 3 degrees with smooth sampling, then cuts a 400 by 300 picture
    // starting at (10, 10) inside the larger turned image.
    return straight.transformed(QTransform().rotate(3), Qt::SmoothTransformation)
        .copy(10, 10, 400, 300).convertToFormat(QImage::Format_RGB32);
}

TEST(CorrectPart, StartsFromTheUnturnedSourceAfterAFreeTurn) {
    SplitPart part = partOf(skewedText());
    // The expected result is a separate ImageObject that corrects the part's source directly in
    // mode 1.
    ImageObject reference;
    ASSERT_TRUE(reference.loadBytes(part.source).ok());
    ASSERT_TRUE(reference.correct(1).ok());
    const QByteArray expected = reference.saveBytes().value();

    // 347 is a free angle, so shown grows while source stays unturned. correctPart must then work
    // from source rather than from shown, and it clears the angle.
    ASSERT_TRUE(turnPart(part, 347).ok());
    ASSERT_NE(part.shown.size(), QSize(400, 300)) << "the free turn must show a larger picture";
    ASSERT_TRUE(correctPart(part).ok());
    EXPECT_EQ(part.angle, 0);
    EXPECT_TRUE(part.source == expected);
    EXPECT_EQ(part.shown, decodeBmp(expected).value());
}

} // namespace
