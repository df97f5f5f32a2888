#pragma once

#include "platform/result.h"

#include <QString>

namespace vellumo {

/// Paths and names reach the C library as NUL-terminated strings, so one with a NUL inside would
/// quietly name a shorter path (and a create would leave a stray file there). Ok unless `text`
/// holds a NUL; the refusal names `what` (for example "保存位置").
Status checkNoNul(const QString& text, const QString& what);

} // namespace vellumo
