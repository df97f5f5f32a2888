#pragma once

#include "imaging/drawingsurface.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

namespace vellumo {

/// The page before any free rotation, and the angle the shown page is turned by.
struct RotationBase {
    QImage base;
    float angle = 0;
};

/// The drawing surface that shows the page, its content as the current image, and the
/// rotation base. The current image is kept decoded; its BMP bytes are made on demand.
class CompositionBoard final : public QObject {
    Q_OBJECT
public:
    DrawingSurface& surface() { return m_surface; }
    const DrawingSurface& surface() const { return m_surface; }

    /// The page the next save writes; null before the first scan.
    const QImage& currentImage() const { return m_current; }
    /// The current image as BMP bytes; empty before the first scan.
    QByteArray currentImageBmp() const;
    /// Replaces the current image without touching the board.
    void setCurrentImage(const QImage& image);

    RotationBase& rotationBase() { return m_rotation; }

    /// The board content becomes the current image and the new rotation base (angle 0).
    void takeBoardAsPage();

Q_SIGNALS:
    /// The board's size or content changed: the view redraws it.
    void changed();

private:
    DrawingSurface m_surface;
    QImage m_current;
    mutable QByteArray m_currentBmp;
    RotationBase m_rotation;
};

} // namespace vellumo
