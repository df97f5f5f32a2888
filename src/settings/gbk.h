#pragma once

#include <QByteArray>
#include <QString>

/// Text in files, settings and network messages is GBK (code page 936); QString inside.
namespace vellumo::gbk {

/// Characters GBK cannot hold become '?'.
QByteArray encode(const QString& text);
/// Invalid byte sequences become U+FFFD; never fails.
QString decode(const QByteArray& bytes);

} // namespace vellumo::gbk
