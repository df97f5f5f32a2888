/*
 * Detects NULs in path text, shows them as "\0", and turns them into a refusal that names the
 * text.
 */
#include "platform/pathtext.h"

#include "platform/tr.h"

namespace vellumo {

bool hasNul(const QString& text) {
    return text.contains(QChar(u'\0'));
}

QString nulShown(const QString& text) {
    // replace() edits the string in place, hence the copy of the caller's text.
    QString shown = text;
    return shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
}

Status checkNoNul(const QString& text, const QString& what) {
    if (!hasNul(text))
        return {};
    return Status::failure(Tr::tr("%1含有空字符（\\0），无法使用：%2").arg(what, nulShown(text)));
}

} // namespace vellumo
