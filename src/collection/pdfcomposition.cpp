/*
 * Keeps page order and selection as plain list operations; each move and insert adjusts m_selected
 * so the same page stays selected.
 */
#include "collection/pdfcomposition.h"

#include "collection/pdfwriter.h"
#include "platform/tr.h"

#include <algorithm>

namespace vellumo {

PdfComposition::PdfComposition(QStringList paths) : m_pages(std::move(paths)) {
    if (!m_pages.isEmpty())
        m_selected = 0;
}

bool PdfComposition::select(int index) {
    if (index < 0 || index >= count())
        return false;
    m_selected = index;
    return true;
}

bool PdfComposition::swapSelectedWith(int neighbour) {
    // Bounds are checked here, so moving the first page left or the last page right fails without
    // change.
    if (!m_selected || neighbour < 0 || neighbour >= count())
        return false;
    m_pages.swapItemsAt(*m_selected, neighbour);
    m_selected = neighbour;
    return true;
}

bool PdfComposition::moveLeft() {
    return m_selected && swapSelectedWith(*m_selected - 1);
}

bool PdfComposition::moveRight() {
    return m_selected && swapSelectedWith(*m_selected + 1);
}

bool PdfComposition::remove() {
    if (!m_selected)
        return false;
    m_pages.removeAt(*m_selected);
    // An emptied list has no selection; otherwise the index stays, which now names the successor,
    // or is pulled back to the new last page.
    if (m_pages.isEmpty())
        m_selected.reset();
    else
        m_selected = std::min(*m_selected, count() - 1);
    return true;
}

void PdfComposition::insert(int position, const QStringList& paths) {
    // Position 0 or less inserts at the front, and any position past count + 1 appends.
    int index = std::clamp(position, 1, count() + 1) - 1;
    // Pages inserted at or before the selection push it along: with page 2 selected, inserting two
    // at position 2 (index 1) makes it 4.
    if (m_selected && *m_selected >= index)
        *m_selected += int(paths.size());
    for (const QString& path : paths)
        m_pages.insert(index++, path);
}

PreviewPaths PdfComposition::previews() const {
    if (!m_selected)
        return {};
    const int i = *m_selected;
    return {i > 0 ? m_pages[i - 1] : QString(), m_pages[i], i + 1 < count() ? m_pages[i + 1] : QString()};
}

PdfNotice generatePdf(const QStringList& pages, const QString& pdfPath, const QString& programDirectory) {
    return pdfNotice(writePdf(pages, pdfPath, programDirectory), pdfPath);
}

PdfNotice pdfNotice(const QString& errors, const QString& pdfPath) {
    if (errors.isEmpty())
        return {false, Tr::tr("PDF文件已生成：%1").arg(pdfPath)};
    QString lines = errors;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {true, Tr::tr("PDF文件生成出错：") + lines};
}

} // namespace vellumo
