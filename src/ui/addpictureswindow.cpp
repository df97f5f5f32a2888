/*
 * Runs a dialog that gathers picture paths and asks for them to be inserted into the document at a
 * page position. The path list and its ticks and selection live in m_rows. The tree widget only
 * mirrors m_rows: showRows rebuilds it after each change, and user edits in the tree are written
 * back through the two signal handlers. The position field is clamped against the current page
 * count, both when it is left and again before insertRequested is emitted. Drops of local files
 * append to the list like the choose button does.
 */
#include "ui/addpictureswindow.h"

#include "platform/prompts.h"
#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace vellumo {

namespace {

/// Local files among dropped data; anything else (web addresses, text) is no picture to add.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

AddPicturesWindow::AddPicturesWindow(Prompts& prompts, std::function<int()> pageCount, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_pageCount(std::move(pageCount)), m_list(new QTreeWidget(this)),
      m_position(new QLineEdit(QStringLiteral("1"), this)) {
    setWindowTitle(Tr::tr("添加图片 (支持拖放)"));
    resize(262, 250);
    setAcceptDrops(true);
    placeControls();
    // No current item, as after a clear, is passed on as index -1.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_rows.select(item ? m_list->indexOfTopLevelItem(item) : -1);
    });
    // Only column 0 carries the tick box; changes in other columns are not ticks.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            m_rows.setTicked(m_list->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(m_position, &QLineEdit::editingFinished, this, &AddPicturesWindow::correctPosition);
    giveCaptionsRoom(this);
}

void AddPicturesWindow::placeControls() {
    m_list->setGeometry(4, 4, 178, 242);
    m_list->setHeaderLabels({Tr::tr("序号"), Tr::tr("地址")});
    m_list->setColumnWidth(0, 50);
    m_list->setColumnWidth(1, 120);
    m_list->setRootIsDecorated(false);
    m_list->setAccessibleName(Tr::tr("图片列表"));

    auto* label = new QLabel(Tr::tr("插入位置"), this);
    label->setGeometry(188, 4, 70, 18);
    m_position->setGeometry(188, 22, 70, 22);
    m_position->setAccessibleName(label->text());
    m_position->setAcceptDrops(false); // a dropped file is a picture for the list, not text for the field

    // The captions are only marked for translation here; Tr::tr translates them when each button
    // is made.
    const std::pair<const char*, void (AddPicturesWindow::*)()> buttons[] = {
        {QT_TRANSLATE_NOOP("Vellumo", "选择图片"), &AddPicturesWindow::choosePicture}, {QT_TRANSLATE_NOOP("Vellumo", "移除图片"), &AddPicturesWindow::removeTicked},
        {QT_TRANSLATE_NOOP("Vellumo", "上移图片"), &AddPicturesWindow::moveUp}, {QT_TRANSLATE_NOOP("Vellumo", "下移图片"), &AddPicturesWindow::moveDown},
        {QT_TRANSLATE_NOOP("Vellumo", "加入图片"), &AddPicturesWindow::addToPdf}};
    // The buttons sit 38 pixels apart from y 54: 54, 92, 130, 168, 206. The last one ends at 234,
    // inside the 250-pixel window.
    int y = 54;
    for (const auto& [caption, action] : buttons) {
        auto* button = new QPushButton(Tr::tr(caption), this);
        button->setGeometry(188, y, 70, 28);
        // In a dialog, push buttons are auto-default, so Enter in the position field would click
        // one of them; with this off, Enter only ends editing.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        y += 38;
    }
}

void AddPicturesWindow::showRows() {
    // Without the blocker, clearing and refilling would fire currentItemChanged and itemChanged,
    // writing a lost selection and ticks back into m_rows while it is being shown.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    int number = 0;
    for (const AddPicturesList::Row& row : m_rows.rows()) {
        // Numbers are 1-based display positions, recomputed on each rebuild.
        auto* item = new QTreeWidgetItem(m_list, {QString::number(++number), row.path});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(1, row.path);
    }
    // The clear dropped the current item, so the selection kept in m_rows is restored.
    if (const std::optional<int> selected = m_rows.selected())
        m_list->setCurrentItem(m_list->topLevelItem(*selected));
}

void AddPicturesWindow::choosePicture() {
    const std::optional<QString> path =
        m_prompts.chooseOpenFile(Tr::tr("选择图片"), Tr::tr("图片文件 (*.jpg *.png *.bmp)"));
    if (!path)
        return;
    m_rows.append(*path);
    showRows();
}

void AddPicturesWindow::dropPaths(const QStringList& paths) {
    // Redrawn only when at least one path was actually appended.
    if (m_rows.appendDropped(paths) > 0)
        showRows();
}

void AddPicturesWindow::removeTicked() {
    m_rows.removeTicked();
    showRows();
}

void AddPicturesWindow::moveUp() {
    // Redrawn only when a row actually moved.
    if (m_rows.moveUp())
        showRows();
}

void AddPicturesWindow::moveDown() {
    if (m_rows.moveDown())
        showRows();
}

int AddPicturesWindow::correctPosition() {
    // When the text had to be corrected, the field shows the clamped value and a beep marks the
    // change.
    const InsertPosition position = clampInsertPosition(m_position->text(), m_pageCount());
    if (position.corrected) {
        m_position->setText(QString::number(position.value));
        m_prompts.beep();
    }
    return position.value;
}

void AddPicturesWindow::addToPdf() {
    // The page count may have changed since the field was left, so the position is checked again.
    const int position = correctPosition();
    // An empty list emits nothing, though the position field may still have been corrected.
    if (m_rows.count() > 0)
        Q_EMIT insertRequested(position, m_rows.paths());
}

// Only drags carrying URLs are accepted; the drop itself keeps just the local files among them.
void AddPicturesWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AddPicturesWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AddPicturesWindow::dropEvent(QDropEvent* event) {
    dropPaths(droppedFiles(event->mimeData()));
    // The drop is accepted even when none of the URLs was a local file.
    event->acceptProposedAction();
}

} // namespace vellumo
