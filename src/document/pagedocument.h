#pragma once

#include "document/debuglog.h"
#include "document/scanstate.h"
#include "imaging/drawingsurface.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

namespace vellumo {

class Clock;

/// The page before any free rotation, and the angle the shown page is turned by.
struct RotationBase {
    QImage base;
    float angle = 0;
};

/// What a scan produces and every tool changes: the composition board (the drawing surface
/// that shows the page), its content as the current image, the rotation base, the state of
/// the acquisition under way and the debug log. Views follow its signals.
///
/// The current image is kept decoded; its BMP bytes are made on demand.
class PageDocument final : public QObject {
    Q_OBJECT
public:
    PageDocument(const QString& programDirectory, const Clock& clock);

    DrawingSurface& board() { return m_board; }
    const DrawingSurface& board() const { return m_board; }
    /// Says that the board's size or content changed.
    void boardEdited() { Q_EMIT boardChanged(); }

    /// The page the next save writes; null before the first scan.
    const QImage& currentImage() const { return m_current; }
    /// The current image as BMP bytes; empty before the first scan.
    QByteArray currentImageBmp() const;
    /// Replaces the current image without touching the board.
    void setCurrentImage(const QImage& image);
    /// The board content becomes the current image and the new rotation base (angle 0).
    void takeBoardAsPage();

    RotationBase& rotationBase() { return m_rotation; }
    ScanState& scan() { return m_scan; }
    const ScanState& scan() const { return m_scan; }
    DebugLog& log() { return m_log; }

Q_SIGNALS:
    /// The board's size or content changed: the view redraws it.
    void boardChanged();
    /// The current image was replaced.
    void pageChanged();

private:
    DrawingSurface m_board;
    QImage m_current;
    mutable QByteArray m_currentBmp;
    RotationBase m_rotation;
    ScanState m_scan;
    DebugLog m_log;
};

} // namespace vellumo
