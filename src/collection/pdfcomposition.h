#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vellumo {

/// The files the three previews of the PDF window show: the page before the selected one, the
/// selected one and the one after it; empty where there is none.
struct PreviewPaths {
    QString left;
    QString centre;
    QString right;
};

/// The pages of the PDF window in document order and the selected page (indices from 0). A
/// path may appear more than once; each appearance is a page of its own.
class PdfComposition {
public:
    /// The first page is selected when there is one.
    explicit PdfComposition(QStringList paths = {});

    const QStringList& pages() const { return m_pages; }
    int count() const { return int(m_pages.size()); }
    std::optional<int> selected() const { return m_selected; }

    /// False, and nothing changes, for an index outside the list.
    bool select(int index);
    /// "左移" and "右移": the selected page changes places with its neighbour and stays
    /// selected. False at the end it would leave, or without a selection.
    bool moveLeft();
    bool moveRight();
    /// "移除": the selected page leaves; its successor, or else the new last page, is selected.
    bool remove();
    /// Inserts pages at a 1-based position, brought into 1 … count + 1, keeping their order;
    /// the selected page stays selected.
    void insert(int position, const QStringList& paths);

    PreviewPaths previews() const;

private:
    bool swapSelectedWith(int neighbour);

    QStringList m_pages;
    std::optional<int> m_selected;
};

/// What "生成" tells the user: the writer's error text, or a notice naming the file written.
struct PdfNotice {
    bool failed = false;
    QString text;
};

/// Writes the pages in their order into `pdfPath` (see writePdf) and says how it went.
PdfNotice generatePdf(const QStringList& pages, const QString& pdfPath, const QString& programDirectory);
/// What "生成" says after the writer gave `errors` for `pdfPath`.
PdfNotice pdfNotice(const QString& errors, const QString& pdfPath);

} // namespace vellumo
