#include "collection/scanlist.h"

#include "platform/picture.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QUrl>

namespace vellumo {

ScanList::ScanList(QTreeWidget* view, QObject* parent) : QObject(parent), m_view(view) {}

int ScanList::append(const QString& path) {
    const int number = count() + 1;
    auto* item = new QTreeWidgetItem(m_view);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setText(0, QString::number(number));
    item->setText(1, path);
    return number - 1;
}

int ScanList::count() const {
    return m_view->topLevelItemCount();
}

QString ScanList::pathAt(int index) const {
    const QTreeWidgetItem* item = m_view->topLevelItem(index);
    return item ? item->text(1) : QString();
}

bool ScanList::isTicked(int index) const {
    const QTreeWidgetItem* item = m_view->topLevelItem(index);
    return item && item->checkState(0) == Qt::Checked;
}

void ScanList::setTicked(int index, bool ticked) {
    if (QTreeWidgetItem* item = m_view->topLevelItem(index))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

int ScanList::selectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_view->selectedItems();
    return selected.isEmpty() ? -1 : m_view->indexOfTopLevelItem(selected.front());
}

QStringList ScanList::allPaths() const {
    return pathsFrom(0);
}

QStringList ScanList::tickedPaths() const {
    QStringList paths;
    for (int i = 0; i < count(); ++i)
        if (isTicked(i))
            paths << pathAt(i);
    return paths;
}

QStringList ScanList::pathsFrom(int index) const {
    QStringList paths;
    for (int i = std::max(0, index); i < count(); ++i)
        paths << pathAt(i);
    return paths;
}

void ScanList::selectAll() {
    for (int i = 0; i < count(); ++i)
        setTicked(i, true);
}

void ScanList::invertTicks() {
    for (int i = 0; i < count(); ++i)
        setTicked(i, !isTicked(i));
}

void ScanList::openSelected(Shell& shell, Prompts& prompts) {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const QString path = pathAt(index);
    if (!QFileInfo(path).isFile()) {
        prompts.message(QStringLiteral("文件不存在"), PromptIcon::Error);
        return;
    }
    shell.open(QUrl::fromLocalFile(path));
}

std::optional<QImage> previewPicture(const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    auto picture = Picture::fromFile(path);
    if (!picture || picture->isNull())
        return std::nullopt;
    return picture->image();
}

} // namespace vellumo
