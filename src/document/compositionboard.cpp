/*
 * Keeps the current image and a BMP copy of it in step: the copy is made on first request and
 * dropped whenever the image is replaced.
 */
#include "document/compositionboard.h"

#include "imaging/bmpcodec.h"

namespace vellumo {

QByteArray CompositionBoard::currentImageBmp() const {
    // A null image leaves the cache empty, so empty bytes are returned before the first scan.
    if (m_currentBmp.isEmpty() && !m_current.isNull())
        m_currentBmp = encodeBmp(m_current);
    return m_currentBmp;
}

void CompositionBoard::setCurrentImage(const QImage& image) {
    m_current = image;
    m_currentBmp.clear();
}

void CompositionBoard::takeBoardAsPage() {
    // The current image is set first because the rotation base is built from m_current.
    setCurrentImage(m_surface.image());
    m_rotation = {m_current, 0};
    Q_EMIT changed();
}

} // namespace vellumo
