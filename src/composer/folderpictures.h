#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

/// The pictures in a folder, in name order. Descending takes every composer picture
/// (isComposerPicture) in all sub-folders, each sub-folder's pictures where its name falls;
/// without descending only "bmp", "jpg" and "png" files directly in the folder. Links to
/// folders are not followed, so a link back up cannot make the walk endless.
QStringList picturesInFolder(const QString& folder, bool descend);

} // namespace vellumo
