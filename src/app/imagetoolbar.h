#pragma once

#include <QObject>
#include <QVector>

class QAction;
class QToolBar;
class QWidget;

namespace vellumo {

/// The image-tools toolbar's buttons; the values are their positions (separators count).
enum class ImageButton {
    Crop = 0,
    TurnRight = 2,  ///< "旋转90°"
    TurnLeft = 3,   ///< "旋转270°"
    FreeTurn = 4,
    NaturalSize = 6,
    FitToView = 7,
    Brightness = 9,
};

/// The toolbar above the preview: ten entries counting separators.
class ImageToolbar final : public QObject {
    Q_OBJECT
public:
    explicit ImageToolbar(QWidget* client);

    QToolBar* bar() const { return m_bar; }
    QAction* action(ImageButton button) const { return m_entries[int(button)]; }
    /// Every entry in order, separators included.
    const QVector<QAction*>& entries() const { return m_entries; }

Q_SIGNALS:
    void pressed(ImageButton button);

private:
    QToolBar* m_bar = nullptr;
    QVector<QAction*> m_entries;
};

} // namespace vellumo
