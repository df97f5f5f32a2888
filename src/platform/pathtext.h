#pragma once

#include "platform/result.h"

#include <QString>

namespace vellumo {

/// Paths and names reach the C library as NUL-terminated strings, so one with a NUL inside would
/// quietly name a shorter path (and a create would leave a stray file there). True when `text`
/// holds a NUL.
bool hasNul(const QString& text);

/// The text with every NUL written as "\0", so a message can show it.
QString nulShown(const QString& text);

/// Ok unless `text` holds a NUL; the refusal names `what` (for example "保存位置") and shows the text.
Status checkNoNul(const QString& text, const QString& what);

} // namespace vellumo
