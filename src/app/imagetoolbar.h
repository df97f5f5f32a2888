#pragma once

#include "app/toolbarentries.h"

#include <QObject>
#include <QVector>

class QAction;
class QToolBar;
class QWidget;

namespace vellumo {

/// The image-tools toolbar's buttons.
enum class ImageButton {
    Crop,
    TurnRight, ///< "旋转90°"
    TurnLeft,  ///< "旋转270°"
    FreeTurn,
    NaturalSize,
    FitToView,
    Brightness,
    AutoCrop, ///< "自动裁切"
};

/// The toolbar above the preview: twelve entries counting separators.
class ImageToolbar final : public QObject {
    Q_OBJECT
public:
    explicit ImageToolbar(QWidget* client);

    QToolBar* bar() const { return m_bar; }
    QAction* action(ImageButton button) const { return m_actions.action(button); }
    /// Every entry in order, separators included.
    const QVector<QAction*>& entries() const { return m_actions.entries(); }

Q_SIGNALS:
    void pressed(ImageButton button);

private:
    QToolBar* m_bar = nullptr;
    ToolbarActions<ImageButton> m_actions;
};

} // namespace vellumo
