#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace vellumo::test {

/// The build's check text, which pages must repeat.
QString builtCheckText();
/// An update page in GBK with CR LF line ends, from UTF-8 lines under "[信息]".
QByteArray updatePage(const QString& lines);
/// An accepted page naming the version, with more lines after it.
QByteArray acceptedPage(const QString& version, const QString& moreLines = {});
/// A small PNG of one colour.
QByteArray pngBytes(const QColor& colour, int side = 8);

} // namespace vellumo::test
