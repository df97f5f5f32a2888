#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <optional>

class QTreeWidget;

namespace vellumo {

class Prompts;
class Shell;

/// The files written for the user since start-up, shown in the main window's two-column
/// check-box list ("序号", "地址"). Entries are only appended, so an entry's number is its
/// 1-based position. The list widget belongs to the main window; this drives it.
class ScanList final : public QObject {
    Q_OBJECT
public:
    explicit ScanList(QTreeWidget* view, QObject* parent = nullptr);

    /// Appends an unticked entry numbered count + 1; returns its 0-based index.
    int append(const QString& path);
    int count() const;
    /// The entry's path; empty for an index outside the list.
    QString pathAt(int index) const;
    bool isTicked(int index) const;
    void setTicked(int index, bool ticked);
    /// The highlighted entry, −1 when none.
    int selectedIndex() const;

    QStringList allPaths() const;
    QStringList tickedPaths() const;
    /// Paths of the entries from `index` (0-based) to the end.
    QStringList pathsFrom(int index) const;

    /// "全选".
    void selectAll();
    /// "反选".
    void invertTicks();
    /// Opens the selected entry's file with the desktop's handler; "文件不存在" when it is gone.
    void openSelected(Shell& shell, Prompts& prompts);

    QTreeWidget* view() const { return m_view; }

private:
    QTreeWidget* m_view;
};

/// What the preview box shows for a list entry: the picture in the file, or nothing for a PDF
/// entry (judged by the ".pdf" extension, any case) or a file that is gone or unreadable.
std::optional<QImage> previewPicture(const QString& path);

} // namespace vellumo
