/*
 * Builds the composer's main window and keeps it in step with a ComposerSession: the session holds
 * the input rows and the outputs and carries out every action, while the window shows them and
 * forwards clicks. Session signals drive the redraws: inputsChanged rebuilds the input list,
 * outputAdded appends a row to the output list and composed loads the new file into the preview.
 * The two parameter windows and the small picture preview are created once and shown on demand.
 * The m_refreshing flag keeps check marks set during a rebuild from being sent back to the
 * session.
 */
#include "composer/windows/composerwindow.h"

#include "composer/composersession.h"
#include "composer/windows/parameterwindow.h"
#include "composer/windows/picturepreviewwindow.h"
#include "imaging/picture.h"
#include "platform/tr.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vellumo {

namespace {

// A flat list with at most one selected row; hiding the root decoration removes the tree's expand
// indicators so the list reads as a table.
QTreeWidget* reportList(QWidget* parent, const QStringList& headers, const QString& name) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setAccessibleName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// The initialisers run in member declaration order, which matches this list, so m_preview exists
// before m_picture is created as its child.
ComposerWindow::ComposerWindow(ComposerSession& session, QWidget* parent)
    : QMainWindow(parent),
      m_session(session),
      m_inputs(reportList(this, {Tr::tr("序号"), Tr::tr("文件路径"), Tr::tr("宽"),
                                 Tr::tr("高")}, Tr::tr("图片列表"))),
      m_outputs(reportList(this, {Tr::tr("序号"), Tr::tr("文件路径")}, Tr::tr("生成文件"))),
      m_preview(new QScrollArea(this)),
      m_picture(new QLabel(m_preview)),
      m_long(new ParameterWindow(ComposeAxis::Long, session, this)),
      m_wide(new ParameterWindow(ComposeAxis::Wide, session, this)),
      m_picturePreview(new PicturePreviewWindow(this)) {
    setWindowTitle(Tr::tr("图片合成"));
    setObjectName(QStringLiteral("composerWindow"));
    setAcceptDrops(true);
    resize(1000, 700);
    buildToolbar();

    m_preview->setAccessibleName(Tr::tr("预览"));
    // The scroll area shows the label at the label's own size, so a long composed picture is
    // scrolled rather than shrunk.
    m_preview->setWidget(m_picture);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    // The input list gets three times the spare height the output list gets; the buttons and the
    // caption keep their natural height.
    leftLayout->addWidget(m_inputs, 3);
    leftLayout->addWidget(buildInputButtons());
    leftLayout->addWidget(new QLabel(Tr::tr("生成文件"), left));
    leftLayout->addWidget(m_outputs, 1);
    auto* client = new QWidget(this);
    auto* row = new QHBoxLayout(client);
    // The left column and the preview share the width 2 to 3.
    row->addWidget(left, 2);
    row->addWidget(m_preview, 3);
    setCentralWidget(client);

    connect(&m_session, &ComposerSession::inputsChanged, this, &ComposerWindow::refreshInputs);
    connect(&m_session, &ComposerSession::outputAdded, this, &ComposerWindow::appendOutput);
    connect(&m_session, &ComposerSession::composed, this, &ComposerWindow::showOutput);
    // itemChanged also fires for the check states that refreshInputs sets, and the flag drops
    // those; the row index matches the session's row order because refreshInputs adds items in
    // that order.
    connect(m_inputs, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_refreshing)
            m_session.setChecked(m_inputs->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    // Column 1 holds the path, so a click shows that input in the small preview window.
    connect(m_inputs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_picturePreview->showPicture(item->text(1));
    });
    // A click previews the output at the path in column 1; a double-click opens it by row index,
    // which follows the order outputs were appended.
    connect(m_outputs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { showOutput(item->text(1)); });
    connect(m_outputs, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_session.openOutput(m_outputs->indexOfTopLevelItem(item)); });
    // Shows what the session holds at construction; later changes arrive through inputsChanged.
    refreshInputs();
}

void ComposerWindow::buildToolbar() {
    QToolBar* bar = addToolBar(Tr::tr("工具栏"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(Tr::tr("添加文件")), &QAction::triggered, &m_session, &ComposerSession::addFile);
    connect(bar->addAction(Tr::tr("添加目录")), &QAction::triggered, &m_session, &ComposerSession::addFolder);
    bar->addSeparator();
    // Both compose actions share openParameters; the flag picks the wide or the long parameter
    // window.
    connect(bar->addAction(Tr::tr("长图合成")), &QAction::triggered, this, [this] { openParameters(false); });
    connect(bar->addAction(Tr::tr("宽图合成")), &QAction::triggered, this, [this] { openParameters(true); });
    bar->addSeparator();
    connect(bar->addAction(Tr::tr("设置目录")), &QAction::triggered, &m_session,
            &ComposerSession::chooseOutputFolder);
    connect(bar->addAction(Tr::tr("打开目录")), &QAction::triggered, &m_session,
            &ComposerSession::openOutputFolder);
}

QWidget* ComposerWindow::buildInputButtons() {
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button goes into the row, and its handler is connected with the window as context, so
    // it is disconnected when the window goes.
    auto add = [&](const QString& caption, auto handler) {
        auto* button = new QPushButton(caption, buttons);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
    };
    // With nothing selected the session gets -1; the returned row is reselected so that repeated
    // clicks keep moving the same picture, and selectInput ignores a row that has no item.
    add(Tr::tr("上移"), [this] { selectInput(m_session.moveUp(selectedInput())); });
    add(Tr::tr("下移"), [this] { selectInput(m_session.moveDown(selectedInput())); });
    // Deletes the checked rows, not the selected one.
    add(Tr::tr("删除"), [this] { m_session.removeChecked(); });
    add(Tr::tr("全部删除"), [this] { m_session.clearInputs(); });
    add(Tr::tr("全选\\反选"), [this] { m_session.toggleAllChecks(); });
    return buttons;
}

// Searches every toolbar's actions for an exact match of the shown caption and returns the first
// match.
QAction* ComposerWindow::action(const QString& caption) const {
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* candidate : bar->actions())
            if (candidate->text() == caption)
                return candidate;
    return nullptr;
}

// Rebuilds the whole list: one item per session row with number, path, width and height; both size
// cells stay empty when the row's size is unknown.
void ComposerWindow::refreshInputs() {
    m_refreshing = true;
    m_inputs->clear();
    for (const InputRow& input : m_session.inputs().rows()) {
        auto* item = new QTreeWidgetItem(m_inputs, {input.number, input.path,
                                                    input.size ? QString::number(input.size->width()) : QString(),
                                                    input.size ? QString::number(input.size->height()) : QString()});
        // The user-checkable flag lets column 0 be ticked; setting the check state emits
        // itemChanged, which is why m_refreshing is raised around the loop.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, input.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_refreshing = false;
}

// The count is read before the new item is inserted, so with two rows present the new row is
// numbered "3".
void ComposerWindow::appendOutput(const QString& path) {
    new QTreeWidgetItem(m_outputs, {QString::number(m_outputs->topLevelItemCount() + 1), path});
}

// When the session is not ready nothing opens; the windows are reused, so their boxes keep the
// values entered before.
void ComposerWindow::openParameters(bool wide) {
    if (!m_session.readyToCompose())
        return;
    ParameterWindow* window = wide ? m_wide : m_long;
    // Showing, raising and activating also brings an already open window to the front.
    window->show();
    window->raise();
    window->activateWindow();
}

// Single selection means at most one selected item; -1 stands for no selection.
int ComposerWindow::selectedInput() const {
    const QList<QTreeWidgetItem*> selected = m_inputs->selectedItems();
    return selected.isEmpty() ? -1 : m_inputs->indexOfTopLevelItem(selected.first());
}

void ComposerWindow::selectInput(int row) {
    if (QTreeWidgetItem* item = m_inputs->topLevelItem(row))
        m_inputs->setCurrentItem(item);
}

// A file that cannot be read clears the preview; adjustSize makes the label as large as the pixmap
// so the whole picture can be scrolled, and both scroll bars go back to the start.
void ComposerWindow::showOutput(const QString& path) {
    const auto picture = Picture::fromFile(path);
    m_picture->setPixmap(picture ? QPixmap::fromImage(picture->image()) : QPixmap());
    m_picture->adjustSize();
    m_preview->verticalScrollBar()->setValue(0);
    m_preview->horizontalScrollBar()->setValue(0);
}

// Only drags carrying URLs are accepted; others are not offered a drop.
void ComposerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Non-local URLs are skipped; the path list may be empty and is still handed to the session.
void ComposerWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    m_session.addDropped(paths);
    event->acceptProposedAction();
}

} // namespace vellumo
