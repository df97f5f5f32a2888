/*
 * Implements the page document: every board change goes through a method that emits boardChanged
 * afterwards, and every replacement of the current image goes through setCurrentImage, which drops
 * the cached BMP bytes and emits pageChanged. The holder string gates other actions, as checkFree
 * refuses with the waitFor message while it is not empty.
 */
#include "document/pagedocument.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

namespace vellumo {

PageDocument::PageDocument(const QString& programDirectory, const Clock& clock) : m_log(programDirectory, clock) {}

void PageDocument::clearBoard() {
    m_board.clear();
    Q_EMIT boardChanged();
}

// The signal is emitted whether or not the resize succeeded, so the view redraws either way; the
// status goes back to the caller.
Status PageDocument::resizeBoard(int width, int height) {
    const Status resized = m_board.setSize(width, height);
    Q_EMIT boardChanged();
    return resized;
}

void PageDocument::drawOnBoard(const QImage& picture, std::optional<quint32> transparent) {
    if (transparent)
        m_board.drawPicture(picture, 0, 0, m_board.width(), m_board.height(), *transparent);
    else
        m_board.drawPicture(picture, 0, 0, m_board.width(), m_board.height());
    Q_EMIT boardChanged();
}

void PageDocument::showCurrentImageAt(QSize size) {
    // Resizes, clears and redraws the board; m_current is not touched, so only the view changes.
    m_board.setSize(size.width(), size.height());
    m_board.clear();
    m_board.drawPicture(m_current, 0, 0, size.width(), size.height());
    Q_EMIT boardChanged();
}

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
    // Both the rotation base and the current image take the board's image; pageChanged comes
    // before boardChanged.
    m_rotation = {m_board.image(), 0};
    setCurrentImage(m_board.image());
    Q_EMIT boardChanged();
}

void PageDocument::showPage(const QImage& page, RotationBase base) {
    m_board.setSize(page.width(), page.height());
    m_board.clear();
    m_board.drawPicture(page, 0, 0, page.width(), page.height());
    m_rotation = std::move(base);
    // The current image is read back from the board after drawing.
    setCurrentImage(m_board.image());
    Q_EMIT boardChanged();
}

void PageDocument::replacePage(const QImage& page) {
    showPage(page, {page, 0});
    // After showPage the base is set to m_current, the board's copy of the page, rather than to
    // the argument.
    m_rotation.base = m_current;
}

void PageDocument::setHolder(const QString& job) {
    // The same job again changes nothing and emits no signal.
    if (job == m_holder)
        return;
    m_holder = job;
    Q_EMIT holderChanged(job);
}

Status PageDocument::checkFree() const {
    if (m_holder.isEmpty())
        return {};
    return Status::failure(waitFor(m_holder));
}

// The job's name replaces %1 in the refusal text.
QString PageDocument::waitFor(const QString& job) {
    return Tr::tr("请等待“%1”完成后再操作").arg(job);
}

} // namespace vellumo
