#include "platform/pathtext.h"

namespace vellumo {

Status checkNoNul(const QString& text, const QString& what) {
    if (!text.contains(QChar(u'\0')))
        return {};
    QString shown = text;
    shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
    return Status::failure(QStringLiteral("%1含有空字符（\\0），无法使用：%2").arg(what, shown));
}

} // namespace vellumo
