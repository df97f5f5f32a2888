#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

namespace vellumo {

/// The PDF window's thumbnail strip: one framed, numbered cell per page and the selection
/// marker over the selected one. It only draws what it is given and reports clicks on a cell.
class PageStripView final : public QWidget {
    Q_OBJECT
public:
    explicit PageStripView(QWidget* parent = nullptr);

    /// One thumbnail per page in page order; a null one leaves its cell an empty frame.
    void showPages(std::vector<QImage> thumbnails, std::optional<int> selected);
    int pageCount() const { return int(m_thumbnails.size()); }
    std::optional<int> selected() const { return m_selected; }

    /// The built-in selection marker: a 94 × 94 frame, transparent inside.
    static const QImage& selectionMarker();

Q_SIGNALS:
    void pageClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<QImage> m_thumbnails;
    std::optional<int> m_selected;
};

} // namespace vellumo
