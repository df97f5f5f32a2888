/*
 * Walks a folder depth-first in name order, hidden and system entries included, collecting
 * matching files and, when descending, each sub-folder's pictures where the sub-folder sorts.
 */
#include "composer/folderpictures.h"

#include "composer/inputlist.h"

#include <QDir>
#include <QFileInfo>

namespace vellumo {

namespace {

void collect(const QString& folder, bool descend, QStringList& out) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (descend && !entry.isSymLink())
                collect(entry.filePath(), descend, out);
        } else if (descend ? isComposerPicture(entry.fileName()) : isPlainFolderPicture(entry.fileName())) {
            out << entry.filePath();
        }
    }
}

} // namespace

QStringList picturesInFolder(const QString& folder, bool descend) {
    QStringList out;
    // An empty string gives no paths rather than listing the current directory, which is what QDir
    // makes of it.
    if (!folder.isEmpty())
        collect(folder, descend, out);
    return out;
}

} // namespace vellumo
