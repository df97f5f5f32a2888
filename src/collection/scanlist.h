#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellumo {

class Prompts;
class Shell;

/// The files written for the user since start-up, each with its tick. Entries are only
/// appended, so an entry's number ("序号") is its 1-based position. Views follow the signals.
class ScanList final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Appends an unticked entry numbered count + 1; returns its 0-based index.
    int append(const QString& path);
    int count() const { return int(m_entries.size()); }
    /// The entry's path; empty for an index outside the list.
    QString pathAt(int index) const;
    bool isTicked(int index) const;
    /// Ignored for an index outside the list.
    void setTicked(int index, bool ticked);

    QStringList allPaths() const;
    QStringList tickedPaths() const;
    /// Paths of the entries from `index` (0-based) to the end.
    QStringList pathsFrom(int index) const;

    /// "全选".
    void selectAll();
    /// "反选".
    void invertTicks();

Q_SIGNALS:
    void appended(int index);
    void tickChanged(int index, bool ticked);

private:
    struct Entry {
        QString path;
        bool ticked = false;
    };
    bool contains(int index) const { return index >= 0 && index < count(); }

    std::vector<Entry> m_entries;
};

/// Opens a listed file with the desktop's handler; "文件不存在" when it is gone.
void openListedFile(const QString& path, Shell& shell, Prompts& prompts);

/// What the preview box shows for a list entry: the picture in the file, or nothing for a PDF
/// entry (judged by the ".pdf" extension, any case) or a file that is gone or unreadable.
std::optional<QImage> previewPicture(const QString& path);

} // namespace vellumo
