#pragma once

#include "document/debuglog.h"
#include "document/scanstate.h"
#include "imaging/drawingsurface.h"
#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <optional>

namespace vellumo {

class Clock;

/// The page before any free rotation, and the angle the shown page is turned by.
struct RotationBase {
    QImage base;
    float angle = 0;
};

/// What a scan produces and every tool changes: the composition board (the drawing surface
/// that shows the page), its content as the current image, the rotation base, the state of
/// the acquisitions and the debug log. The board is handed out read-only: every edit goes
/// through the methods below, which emit the signals themselves, so views always follow.
///
/// A job that waits for its acquisition holds the page (holder()); actions that would start
/// another acquisition or change the page ask checkFree() first and are refused meanwhile.
///
/// The current image is kept decoded; its BMP bytes are made on demand.
class PageDocument final : public QObject {
    Q_OBJECT
public:
    PageDocument(const QString& programDirectory, const Clock& clock);

    const DrawingSurface& board() const { return m_board; }

    /// The board keeps its size and shows only its back colour.
    void clearBoard();
    /// The board takes a new size (its content is cleared).
    Status resizeBoard(int width, int height);
    /// Draws `picture` stretched over the whole board; pixels of exactly `transparent` are skipped.
    void drawOnBoard(const QImage& picture, std::optional<quint32> transparent = std::nullopt);
    /// The board shows the current image stretched to `size`; the current image stays.
    void showCurrentImageAt(QSize size);

    /// The page the next save writes; null before the first scan.
    const QImage& currentImage() const { return m_current; }
    /// The current image as BMP bytes; empty before the first scan.
    QByteArray currentImageBmp() const;
    /// The board content becomes the current image and the new rotation base (angle 0).
    void takeBoardAsPage();
    /// `page` replaces the current image, shown at its own size, with `base` as the rotation base.
    void showPage(const QImage& page, RotationBase base);
    /// `page` replaces the current image, shown at its own size, and becomes the rotation base.
    void replacePage(const QImage& page);

    const RotationBase& rotationBase() const { return m_rotation; }
    ScanState& scan() { return m_scan; }
    const ScanState& scan() const { return m_scan; }
    DebugLog& log() { return m_log; }

    /// What holds the page now ("" when nothing does), as shown in refusals.
    const QString& holder() const { return m_holder; }
    /// A job takes the page while it waits for its acquisition, and gives it back with "".
    void setHolder(const QString& job);
    /// Ok when no job holds the page; otherwise the message that refuses the action.
    Status checkFree() const;
    /// What an action refused while `job` runs says.
    static QString waitFor(const QString& job);

Q_SIGNALS:
    /// The board's size or content changed: the view redraws it.
    void boardChanged();
    /// The current image was replaced.
    void pageChanged();
    /// A job took the page or gave it back.
    void holderChanged(const QString& job);

private:
    void setCurrentImage(const QImage& image);

    DrawingSurface m_board;
    QImage m_current;
    mutable QByteArray m_currentBmp;
    RotationBase m_rotation;
    ScanState m_scan;
    DebugLog m_log;
    QString m_holder;
};

} // namespace vellumo
