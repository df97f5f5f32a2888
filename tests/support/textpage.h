#pragma once

#include <QImage>
#include <QStringList>

namespace vellumo::test {

/// The lines printed on the text page, Chinese and English.
extern const QStringList kTextPageLines;

/// A strip of an A4 page at 300 dpi (2480 × 1000) with kTextPageLines printed in the packaged
/// Chinese font (fonts-wqy-microhei) at 16 points.
QImage textPage();

/// The text without any white space, for comparing recognised text, whose spacing varies.
QString squeezed(QString text);

/// What pdftotext reads from the PDF, as UTF-8; a test failure and nothing when it fails.
QString pdfText(const QString& pdf);

} // namespace vellumo::test
