/*
 * Prints a wide and a tall picture through QtPrinter into PDF files and reads each page's size
 * back with the pdfinfo tool, checking the orientation chosen.
 */
#include "ui/qtprinter.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// "w x h" of the first page as poppler reports it, after its rotation.
QString pageSize(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // An empty size after ten seconds makes the caller's two-part check fail instead of hanging.
    if (!info.waitForFinished(10000))
        return {};
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QString size, rotation = QStringLiteral("0");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Page size:")))
            size = line.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 2);
        if (line.startsWith(QStringLiteral("Page rot:")))
            rotation = line.section(QLatin1Char(':'), 1).trimmed();
    }
    // A rotated page reports its unrotated size, so width and height are swapped to give what is
    // seen.
    if (rotation == QStringLiteral("90") || rotation == QStringLiteral("270")) {
        const QStringList parts = size.split(QStringLiteral(" x "));
        if (parts.size() == 2)
            size = parts[1] + QStringLiteral(" x ") + parts[0];
    }
    return size;
}

TEST(QtPrinter, WidePagesPrintLandscapeTallPagesPortrait) {
    QTemporaryDir dir;
    struct Case { QSize picture; bool landscape; };
    for (const Case& c : {Case{{800, 500}, true}, Case{{500, 800}, false}}) {
        const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(c.picture.width()));
        // VELLUMO_PRINT_TO names the PDF the print goes to; it is unset afterwards, so the
        // empty-picture check below runs without it.
        qputenv("VELLUMO_PRINT_TO", pdf.toLocal8Bit());
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(QtPrinter().printPage(picture).ok());
        const QStringList size = pageSize(pdf).split(QStringLiteral(" x "));
        ASSERT_EQ(size.size(), 2) << pdf.toStdString();
        EXPECT_EQ(size[0].toDouble() > size[1].toDouble(), c.landscape);
    }
    qunsetenv("VELLUMO_PRINT_TO");
    EXPECT_FALSE(QtPrinter().printPage(QImage()).ok());
}

} // namespace
} // namespace vellumo::test
