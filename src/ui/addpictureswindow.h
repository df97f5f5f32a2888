#pragma once

#include "collection/addpictureslist.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QTreeWidget;

namespace vellumo {

class Prompts;

/// The window "添加图片 (支持拖放)": pictures chosen with "选择图片" or dropped anywhere on the
/// window wait in a ticked list ("序号", "地址") until "加入图片" hands them, in order, to the
/// PDF window at the position in "插入位置". The window stays open after that.
class AddPicturesWindow final : public QDialog {
    Q_OBJECT
public:
    /// `pageCount` tells the PDF window's current page count, the bound of the insert position.
    AddPicturesWindow(Prompts& prompts, std::function<int()> pageCount, QWidget* parent = nullptr);

    const AddPicturesList& rows() const { return m_rows; }
    QTreeWidget* list() const { return m_list; }
    QLineEdit* positionField() const { return m_position; }

    /// The buttons' actions, as pressed.
    void choosePicture();
    void removeTicked();
    void moveUp();
    void moveDown();
    void addToPdf();
    /// Dropped files, as local paths.
    void dropPaths(const QStringList& paths);
    /// The insert position brought into 1 … page count + 1, with a beep when it had to change.
    int correctPosition();

Q_SIGNALS:
    void insertRequested(int position, const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeControls();
    void showRows();

    Prompts& m_prompts;
    std::function<int()> m_pageCount;
    AddPicturesList m_rows;
    QTreeWidget* m_list;
    QLineEdit* m_position;
};

} // namespace vellumo
