/*
 * Bridges QString and GB18030 bytes through UTF-8, handing the conversion to gb18030::fromUtf8 and
 * toUtf8.
 */
#include "settings/gbk.h"

#include "settings/gb18030.h"

namespace vellumo::gbk {

QByteArray encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The explicit length keeps embedded NUL bytes in the string view.
    const std::string bytes = gb18030::fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString decode(const QByteArray& bytes) {
    const std::string utf8 = gb18030::toUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vellumo::gbk
