#include "document/pagedocument.h"

#include "imaging/bmpcodec.h"

namespace vellumo {

PageDocument::PageDocument(const QString& programDirectory, const Clock& clock) : m_log(programDirectory, clock) {}

QByteArray PageDocument::currentImageBmp() const {
    if (m_currentBmp.isEmpty() && !m_current.isNull())
        m_currentBmp = encodeBmp(m_current);
    return m_currentBmp;
}

void PageDocument::setCurrentImage(const QImage& image) {
    m_current = image;
    m_currentBmp.clear();
    Q_EMIT pageChanged();
}

void PageDocument::takeBoardAsPage() {
    setCurrentImage(m_board.image());
    m_rotation = {m_current, 0};
    Q_EMIT boardChanged();
}

} // namespace vellumo
