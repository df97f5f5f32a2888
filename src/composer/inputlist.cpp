/*
 * Keeps the composer's input rows in order and edits them by index; the extension checks decide
 * which paths drops and folder scans accept.
 */
#include "composer/inputlist.h"

#include "imaging/imageconverter.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace vellumo {

namespace {

QString extensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Only the text after the last dot counts, lower-cased: "Page.JPG" gives "jpg", a path without
    // a dot gives nothing, and a dot only in a folder name gives that folder's tail.
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

} // namespace

bool isComposerPicture(const QString& path) {
    return isPlainFolderPicture(path) || extensionOf(path) == QLatin1String("jpge");
}

bool isPlainFolderPicture(const QString& path) {
    const QString extension = extensionOf(path);
    return extension == QLatin1String("jpg") || extension == QLatin1String("png")
        || extension == QLatin1String("bmp");
}

void InputList::append(const QString& path) {
    InputRow row;
    // Numbers follow the count at append time, so after deletions two rows can share a number:
    // three rows, one removed, then an append gives "3" again.
    row.number = QString::number(count() + 1);
    row.path = path;
    // The header alone gives the size: nothing is decoded while rows are added.
    if (QFileInfo(path).isFile())
        row.size = imageFileSize(path);
    m_rows.push_back(std::move(row));
}

int InputList::moveUp(int index) {
    // An out-of-range index or the first row comes back unchanged.
    if (!contains(index) || index == 0)
        return index;
    std::swap(m_rows[size_t(index)], m_rows[size_t(index - 1)]);
    return index - 1;
}

int InputList::moveDown(int index) {
    // An out-of-range index or the last row comes back unchanged.
    if (!contains(index) || index + 1 >= count())
        return index;
    std::swap(m_rows[size_t(index)], m_rows[size_t(index + 1)]);
    return index + 1;
}

void InputList::setChecked(int index, bool checked) {
    if (contains(index))
        m_rows[size_t(index)].checked = checked;
}

void InputList::removeChecked() {
    // The remaining rows keep their order.
    std::erase_if(m_rows, [](const InputRow& row) { return row.checked; });
}

void InputList::toggleAllChecks() {
    // On an empty list nothing changes.
    const bool anyUnchecked = std::any_of(m_rows.begin(), m_rows.end(), [](const InputRow& r) { return !r.checked; });
    for (InputRow& row : m_rows)
        row.checked = anyUnchecked;
}

} // namespace vellumo
