#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellumo {

/// Whether the path names a picture the composer takes: "jpg", "png", "bmp" or "jpge" after
/// the last ".", in any case. Folder scans without descending take only the first three.
bool isComposerPicture(const QString& path);
bool isPlainFolderPicture(const QString& path);

/// One picture to compose. The number is the row count + 1 when the row was added and is never
/// renumbered; the size is read from the file's header when the row is added and stays empty
/// when the file is missing or not a picture.
struct InputRow {
    QString number;
    QString path;
    std::optional<QSize> size;
    bool checked = false;
};

/// The pictures to compose, in composition order.
class InputList {
public:
    /// Appends a row for the path, measuring the picture.
    void append(const QString& path);
    int count() const { return int(m_rows.size()); }
    const InputRow& at(int index) const { return m_rows.at(size_t(index)); }
    const std::vector<InputRow>& rows() const { return m_rows; }

    /// Swaps the row with the one above (below); returns the row's new index, or the same index
    /// when it cannot move.
    int moveUp(int index);
    int moveDown(int index);
    void setChecked(int index, bool checked);
    /// Removes every checked row.
    void removeChecked();
    void clear() { m_rows.clear(); }
    /// "全选\反选": checks every row when at least one is unchecked, else unchecks them all.
    void toggleAllChecks();

private:
    bool contains(int index) const { return index >= 0 && index < count(); }

    std::vector<InputRow> m_rows;
};

} // namespace vellumo
