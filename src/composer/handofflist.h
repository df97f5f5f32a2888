#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

/// The picture paths of a hand-off list file: section "图片", keys "1", "2", … read upward until
/// the first empty or missing value (at most 99999 keys). A missing or unreadable file gives none.
QStringList readHandOffList(const QString& listFile);

} // namespace vellumo
