/*
 * Keeps the ordered picture rows, each with a tick, and an optional selected index into them.
 * Moves swap the selected row with a neighbour and carry the selection along. removeTicked
 * rebuilds the rows and remaps the selection to its row's new index. clampInsertPosition turns the
 * insert-position text into a page number within range.
 */
#include "collection/addpictureslist.h"

#include <QFileInfo>
#include <algorithm>

namespace vellumo {

QStringList AddPicturesList::paths() const {
    QStringList all;
    for (const Row& row : m_rows)
        all << row.path;
    return all;
}

void AddPicturesList::append(const QString& path) {
    m_rows.push_back({path, false});
}

bool AddPicturesList::isDroppablePicture(const QString& path) {
    // Only the last four characters count, lowercased, so "a.JPG" passes and "a.jpeg" does not.
    const QString ending = path.right(4).toLower();
    const bool pictureName = ending == QLatin1String(".jpg") || ending == QLatin1String(".png")
                             || ending == QLatin1String(".bmp");
    // Asks the file system, so a folder named "x.png" is refused.
    return pictureName && !QFileInfo(path).isDir();
}

int AddPicturesList::appendDropped(const QStringList& paths) {
    int accepted = 0;
    for (const QString& path : paths) {
        if (!isDroppablePicture(path))
            continue;
        append(path);
        ++accepted;
    }
    return accepted;
}

void AddPicturesList::select(int index) {
    if (index >= 0 && index < count())
        m_selected = index;
    else
        m_selected.reset();
}

void AddPicturesList::setTicked(int index, bool ticked) {
    if (index >= 0 && index < count())
        m_rows[size_t(index)].ticked = ticked;
}

bool AddPicturesList::swapSelectedWith(int neighbour) {
    // Fails with the selection untouched when nothing is selected or the neighbour would fall
    // outside the rows.
    if (!m_selected || neighbour < 0 || neighbour >= count())
        return false;
    std::swap(m_rows[size_t(*m_selected)], m_rows[size_t(neighbour)]);
    m_selected = neighbour;
    return true;
}

bool AddPicturesList::moveUp() {
    // On row 0 the neighbour is -1, so nothing moves and the result is false.
    return m_selected && swapSelectedWith(*m_selected - 1);
}

bool AddPicturesList::moveDown() {
    return m_selected && swapSelectedWith(*m_selected + 1);
}

void AddPicturesList::removeTicked() {
    std::optional<int> kept;
    int index = 0;
    std::vector<Row> remaining;
    for (Row& row : m_rows) {
        if (!row.ticked) {
            // The comparison holds only when a row is selected. Example: rows 0 to 3, row 1 ticked
            // and row 2 selected, so the selection becomes 1. If the selected row is ticked, kept
            // stays empty and the selection is cleared.
            if (m_selected == index)
                kept = int(remaining.size());
            remaining.push_back(std::move(row));
        }
        ++index;
    }
    m_rows = std::move(remaining);
    m_selected = kept;
}

InsertPosition clampInsertPosition(const QString& text, int pageCount) {
    bool number = false;
    const qint64 typed = text.trimmed().toLongLong(&number);
    // Parsed as qint64 so large typed numbers clamp rather than wrap. Example with pageCount 3:
    // "7" gives 4, corrected; "abc" gives 1, corrected; " 2 " gives 2, not corrected.
    const qint64 value = std::clamp<qint64>(number ? typed : 0, 1, qint64(pageCount) + 1);
    return {int(value), !number || value != typed};
}

} // namespace vellumo
