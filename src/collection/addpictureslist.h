#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellumo {

/// The rows of the add-pictures window: picture paths waiting to become pages, each with its
/// tick, and the selected row (indices from 0). A row's number ("序号") is its position + 1.
class AddPicturesList {
public:
    struct Row {
        QString path;
        bool ticked = false;
    };

    const std::vector<Row>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    QStringList paths() const;
    std::optional<int> selected() const { return m_selected; }

    /// "选择图片": the chosen file becomes the last row, whatever its name.
    void append(const QString& path);
    /// Dropped files: only pictures by name (see isDroppablePicture) become rows, in order.
    /// Returns how many did.
    int appendDropped(const QStringList& paths);
    /// A name whose last four characters are ".jpg", ".png" or ".bmp" in any case, and no folder.
    static bool isDroppablePicture(const QString& path);

    /// Out-of-range indices are ignored (and clear the selection).
    void select(int index);
    void setTicked(int index, bool ticked);
    /// "上移图片" and "下移图片": the selected row's picture, with its tick, changes places with
    /// its neighbour, which becomes the selected row. False when there is no such neighbour.
    bool moveUp();
    bool moveDown();
    /// "移除图片": every ticked row goes; the selection goes with its row.
    void removeTicked();

private:
    bool swapSelectedWith(int neighbour);

    std::vector<Row> m_rows;
    std::optional<int> m_selected;
};

/// The insert position as the field holds it, brought into 1 … pageCount + 1; `corrected` says
/// it had to be changed (text that is no number counts as 0).
struct InsertPosition {
    int value = 1;
    bool corrected = false;
};
InsertPosition clampInsertPosition(const QString& text, int pageCount);

} // namespace vellumo
