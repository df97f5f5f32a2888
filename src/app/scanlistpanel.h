#pragma once

#include <QObject>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace vellumo {

class Prompts;
class ScanList;
class Shell;

/// The two-column check-box list ("序号", "地址") that shows the scan list, its pop-up menu
/// "超级列表框菜单" ("全选", "反选") and the preview box with the highlighted entry's picture.
class ScanListPanel final : public QObject {
    Q_OBJECT
public:
    ScanListPanel(QWidget* client, ScanList& list, Shell& shell, Prompts& prompts);

    QTreeWidget* view() const { return m_view; }
    QFrame* previewBox() const { return m_previewBox; }
    QMenu* menu() const { return m_menu; }
    QAction* selectAllItem() const { return m_selectAll; }
    QAction* invertItem() const { return m_invert; }
    /// The highlighted entry, −1 when none.
    int selectedIndex() const;
    /// Opens the highlighted entry's file with the desktop's handler.
    void openSelected();

Q_SIGNALS:
    /// The preview box was closed: the area under it needs laying out again.
    void previewHidden();

private:
    void buildPreviewBox(QWidget* client);
    void showEntry(int index);
    void showTick(int index, bool ticked);
    void showPreviewOfSelection();
    void hidePreview();

    ScanList& m_list;
    Shell& m_shell;
    Prompts& m_prompts;
    QTreeWidget* m_view = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_invert = nullptr;
    QFrame* m_previewBox = nullptr;
    QLabel* m_previewPicture = nullptr;
    QPushButton* m_previewClose = nullptr;
};

} // namespace vellumo
