#pragma once

#include <QMainWindow>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellumo {

class ComposerSession;
class ParameterWindow;
class PicturePreviewWindow;

/// "图片合成": the input list with its buttons, the output list "生成文件" and the preview of a
/// composed picture at its full size. Files dropped on the window are added.
class ComposerWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit ComposerWindow(ComposerSession& session, QWidget* parent = nullptr);

    QTreeWidget* inputList() const { return m_inputs; }
    QTreeWidget* outputList() const { return m_outputs; }
    QLabel* previewPicture() const { return m_picture; }
    QScrollArea* previewArea() const { return m_preview; }
    ParameterWindow* parameters(bool wide) const { return wide ? m_wide : m_long; }
    PicturePreviewWindow* picturePreview() const { return m_picturePreview; }
    /// The toolbar action or button with this caption; null when there is none.
    QAction* action(const QString& caption) const;

    /// Loads a composed picture into the preview area at its full pixel size, scrolled to the top.
    void showOutput(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildInputButtons();
    void refreshInputs();
    void appendOutput(const QString& path);
    void openParameters(bool wide);
    int selectedInput() const;
    void selectInput(int row);

    ComposerSession& m_session;
    QTreeWidget* m_inputs;
    QTreeWidget* m_outputs;
    QScrollArea* m_preview;
    QLabel* m_picture;
    ParameterWindow* m_long;
    ParameterWindow* m_wide;
    PicturePreviewWindow* m_picturePreview;
    bool m_refreshing = false;
};

} // namespace vellumo
