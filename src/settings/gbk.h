#pragma once

#include <QByteArray>
#include <QString>

/// Text in files, settings and network messages: GBK on the wire and on disk, QString inside.
/// Encoded as GB18030 (see gb18030.h): GBK characters keep their GBK bytes, and characters
/// GBK lacks (ö, ß, Korean, emoji) survive instead of becoming '?'.
namespace vellumo::gbk {

/// Never fails; a lone surrogate, which is no character, becomes '?'.
QByteArray encode(const QString& text);
/// Invalid byte sequences become U+FFFD; never fails.
QString decode(const QByteArray& bytes);

} // namespace vellumo::gbk
