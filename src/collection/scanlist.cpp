/*
 * Keeps the list of written files, each with a tick, and emits appended and tickChanged so views
 * can follow; it also has two helpers that open a listed file or load its preview picture.
 */
#include "collection/scanlist.h"

#include "imaging/picture.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/tr.h"

#include <QFileInfo>
#include <QUrl>

namespace vellumo {

int ScanList::append(const QString& path) {
    // New entries always start unticked. The index is taken after the push, so the first append
    // returns 0.
    m_entries.push_back({path, false});
    const int index = count() - 1;
    Q_EMIT appended(index);
    return index;
}

QString ScanList::pathAt(int index) const {
    return contains(index) ? m_entries[std::size_t(index)].path : QString();
}

bool ScanList::isTicked(int index) const {
    return contains(index) && m_entries[std::size_t(index)].ticked;
}

void ScanList::setTicked(int index, bool ticked) {
    // An unchanged tick returns early, so tickChanged fires only for real changes; selectAll on a
    // fully ticked list emits nothing.
    if (!contains(index) || m_entries[std::size_t(index)].ticked == ticked)
        return;
    m_entries[std::size_t(index)].ticked = ticked;
    Q_EMIT tickChanged(index, ticked);
}

QStringList ScanList::allPaths() const {
    return pathsFrom(0);
}

QStringList ScanList::tickedPaths() const {
    QStringList paths;
    for (const Entry& entry : m_entries)
        if (entry.ticked)
            paths << entry.path;
    return paths;
}

QStringList ScanList::pathsFrom(int index) const {
    QStringList paths;
    // A negative index is clamped to 0, so pathsFrom(-3) gives every path.
    for (int i = std::max(0, index); i < count(); ++i)
        paths << pathAt(i);
    return paths;
}

void ScanList::selectAll() {
    for (int i = 0; i < count(); ++i)
        setTicked(i, true);
}

void ScanList::invertTicks() {
    for (int i = 0; i < count(); ++i)
        setTicked(i, !isTicked(i));
}

void openListedFile(const QString& path, Shell& shell, Prompts& prompts) {
    // isFile is false for a directory as well as for a missing path, so both get this message.
    if (!QFileInfo(path).isFile()) {
        prompts.message(Tr::tr("文件不存在"), PromptIcon::Error);
        return;
    }
    shell.open(QUrl::fromLocalFile(path));
}

std::optional<QImage> previewPicture(const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    auto picture = Picture::fromFile(path);
    if (!picture || picture->isNull())
        return std::nullopt;
    return picture->image();
}

} // namespace vellumo
