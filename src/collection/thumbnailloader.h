#pragma once

#include "platform/result.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace vellumo {

/// The size a picture is shown at, from its own size.
using DisplaySize = std::function<QSize(QSize picture)>;

/// A picture file decoded for display at the size `sizeFor` gives. The file is read through the
/// picture-file checks and its size is checked against the picture limits before any pixel is
/// decoded. A JPEG is decoded by libjpeg at the smallest n/8 scale that still covers the display
/// size, which skips most of the inverse DCT work on a large page; anything else is decoded
/// whole and then scaled. The error names the path.
Result<QImage> loadDisplayPicture(const QString& path, const DisplaySize& sizeFor);

/// The page's thumbnail for the PDF window's strip (longer side 90 pixels).
Result<QImage> loadThumbnail(const QString& path);
/// The thumbnails of many pages, decoded on every core; a null image for a file that cannot be
/// shown.
std::vector<QImage> loadThumbnails(const QStringList& paths);

/// The most recently shown previews, each fitted into the same box, so that stepping through
/// the pages decodes each file once rather than at every selection. A file that cannot be shown
/// gives a null image.
class PreviewCache {
public:
    PreviewCache(QSize box, int capacity) : m_box(box), m_capacity(capacity) {}

    /// Empty path: a null image.
    QImage preview(const QString& path);

private:
    QSize m_box;
    int m_capacity;
    std::deque<std::pair<QString, QImage>> m_recent; // most recent first
};

} // namespace vellumo
