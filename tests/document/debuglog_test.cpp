#include "document/debuglog.h"
#include "support/doubles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// A flood of lines keeps the log under its cap: it moves aside once and starts again.
TEST(DebugLog, StaysUnderItsCapByMovingAsideOnce) {
    TempHome home;
    FixedClock clock;
    const QString path = home.program() + "/ts.log";
    DebugLog log(home.program(), clock, 1000);
    log.setEnabled(true);
    for (int i = 0; i < 500; ++i)
        log.write(QStringLiteral(" line %1").arg(i, 4, 10, QLatin1Char('0')));

    const QByteArray current = contents(path);
    const QByteArray previous = contents(path + ".1");
    EXPECT_LE(current.size(), 1000);
    EXPECT_LE(previous.size(), 1000);
    EXPECT_GT(previous.size(), 900);
    EXPECT_TRUE(current.endsWith("2024-05-07 09:08:07 line 0499\r\n")) << current.right(40).toStdString();
    // Nothing is lost between the two: the old file ends where the new one begins.
    const int lastOld = previous.right(6).left(4).toInt();
    const int firstNew = current.mid(QByteArray("2024-05-07 09:08:07 line ").size(), 4).toInt();
    EXPECT_EQ(firstNew, lastOld + 1);
    EXPECT_FALSE(QFile::exists(path + ".2"));
}

} // namespace
} // namespace vellumo::test
