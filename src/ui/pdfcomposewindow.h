#pragma once

#include "collection/pdfcomposition.h"
#include "collection/thumbnailloader.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <array>

class QLabel;
class QPushButton;
class QScrollBar;

namespace vellumo {

class Settings;

class PageStripView;
class Prompts;

/// The window "PDF合成": three previews (the page before the selected one, the selected one, the
/// one after it), the thumbnail strip with its scroll bar, and "左移", "右移", "移除", "添加"
/// and "生成". The pages live only while the window is open.
class PdfComposeWindow final : public QDialog {
    Q_OBJECT
public:
    enum Preview { Left, Centre, Right };

    PdfComposeWindow(const QStringList& paths, Prompts& prompts, QString programDirectory, QWidget* parent = nullptr,
                     Settings* settings = nullptr);
    ~PdfComposeWindow() override;

    const PdfComposition& pages() const { return m_pages; }
    QLabel* preview(Preview which) const { return m_previews[which]; }
    PageStripView* strip() const { return m_strip; }
    QScrollBar* stripScroll() const { return m_scroll; }

    /// The buttons' actions, as pressed.
    void moveLeft();
    void moveRight();
    void removePage();
    void addPictures();
    void generate();
    /// "加入图片" of the add-pictures window: the paths become pages from `position` (1-based) on.
    void insertPages(int position, const QStringList& paths);

signals:
    /// "生成" is over: the PDF was written or the failure shown (with "PDF文字识别" on, once the
    /// pages were recognised; not after a cancelled recognition).
    void generated();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    /// "生成" with "PDF文字识别" on: the pages are recognised first, with progress and "取消".
    void generateSearchable(const QString& target);
    void selectPage(int index);
    void loadMissingThumbnails();
    /// Strip, marker, previews and scroll range from the page list.
    void showPages();

    PdfComposition m_pages;
    Prompts& m_prompts;
    QString m_programDirectory;
    Settings* m_settings;
    QHash<QString, QImage> m_thumbnails; // per path; a null image for a file that cannot be shown
    PreviewCache m_previewCache;
    std::array<QLabel*, 3> m_previews{};
    QWidget* m_stripClip;
    PageStripView* m_strip;
    QScrollBar* m_scroll;
};

/// Opens the window modally on the given pages; returns when the user closes it.
/// `settings`, when given, decides whether "生成" lays recognised text over the pages.
void openPdfWindow(const QStringList& paths, Prompts& prompts, const QString& programDirectory, QWidget* parent,
                   Settings* settings = nullptr);

} // namespace vellumo
