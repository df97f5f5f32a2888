/*
 * Draws the fixed bilingual text page for recognition tests, and reads text back from PDFs through
 * pdftotext.
 */
#include "support/textpage.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

namespace vellumo::test {

const QStringList kTextPageLines = {QStringLiteral("扫描文档管理系统"), QStringLiteral("Searchable document archive"),
                                    QStringLiteral("中文识别与英文混合"), QStringLiteral("Invoice number 2026")};

QImage textPage() {
    // Static, so the font is added once per process; a negative id means it could not be loaded.
    static const int font =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    EXPECT_GE(font, 0) << "fonts-wqy-microhei is missing: scripts/install-deps.sh installs it";
    QImage page(2480, 1000, QImage::Format_RGB32);
    // 11811 dots per metre is 300 dpi (300 / 0.0254), matching 2480 pixels for the 210 mm width of
    // A4.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont face(QFontDatabase::applicationFontFamilies(font).value(0));
    face.setPixelSize(67); // 16 points at 300 dpi
    painter.setFont(face);
    painter.setPen(Qt::black);
    for (int i = 0; i < kTextPageLines.size(); ++i)
        painter.drawText(200, 200 + i * 180, kTextPageLines[i]);
    return page;
}

QString squeezed(QString text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A 30-second timeout and a nonzero exit both count as failure.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace vellumo::test
