/*
 * Runs the "PDF合成" dialog. A PdfComposition holds the page order and the selection. Each edit
 * button calls it and redraws through showPages only when it reports a change. Thumbnails are
 * loaded once per path into m_thumbnails and reused whenever the strip is rebuilt, while the three
 * large previews come from a small PreviewCache. The strip sits inside a clipping widget, and the
 * scroll bar slides it left by the bar's value. "生成" writes a plain PDF, or, with recognition on,
 * first reads text layers without blocking the window.
 */
#include "ui/pdfcomposewindow.h"

#include "collection/pagestrip.h"
#include "collection/searchablepdf.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "ui/addpictureswindow.h"
#include "ui/captionroom.h"
#include "ui/pagestripview.h"
#include "ui/textlayerreading.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace vellumo {

namespace {

// Pixel layout: previews are 284 wide and 287 apart, so the third ends at 2 × 287 + 284 = 858,
// inside the 867-wide window; the strip starts at 402, just under the 400-high previews.
constexpr QSize kWindowSize{867, 614};
constexpr QSize kPreviewSize{284, 400};
constexpr int kPreviewPitch = 287;
constexpr int kStripTop = 402;
constexpr int kScrollTop = 523;
constexpr int kButtonTop = 544;
/// The strip and its scroll bar leave this much of the client width free on the right.
constexpr int kRightMargin = 11;
/// Enough for stepping back and forth around the selection without decoding again.
constexpr int kCachedPreviews = 9;

} // namespace

PdfComposeWindow::PdfComposeWindow(const QStringList& paths, Prompts& prompts, QString programDirectory, QWidget* parent,
                                   Settings* settings)
    : QDialog(parent),
      m_pages(paths),
      m_prompts(prompts),
      m_programDirectory(std::move(programDirectory)), m_settings(settings),
      m_previewCache(kPreviewSize, kCachedPreviews),
      m_stripClip(new QWidget(this)),
      m_strip(new PageStripView(m_stripClip)),
      m_scroll(new QScrollBar(Qt::Horizontal, this)) {
    setWindowTitle(Tr::tr("PDF合成"));
    resize(kWindowSize);
    placeControls();
    connect(m_strip, &PageStripView::pageClicked, this, &PdfComposeWindow::selectPage);
    // The clip widget hides whatever leaves its bounds; a value of 200 puts the strip at x = −200,
    // showing the part from 200 on.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { m_strip->move(-value, 0); });
    // Must come before the first showPages, which reads thumbnails from m_thumbnails; a path
    // absent there gets a null QImage from value and shows an empty frame.
    loadMissingThumbnails();
    showPages();
    giveCaptionsRoom(this);
}

PdfComposeWindow::~PdfComposeWindow() = default;

void PdfComposeWindow::placeControls() {
    // QT_TRANSLATE_NOOP only marks the captions for translation; Tr::tr does the lookup when each
    // label is made.
    const char* names[] = {QT_TRANSLATE_NOOP("Vellumo", "左图"), QT_TRANSLATE_NOOP("Vellumo", "中图"), QT_TRANSLATE_NOOP("Vellumo", "右图")};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setGeometry(QRect(QPoint(i * kPreviewPitch, 0), kPreviewSize));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setAccessibleName(Tr::tr(names[i]));
        m_previews[size_t(i)] = label;
    }
    m_stripClip->setGeometry(0, kStripTop, kWindowSize.width() - kRightMargin, pagestrip::kHeight);
    m_scroll->setGeometry(0, kScrollTop, kWindowSize.width() - kRightMargin, 16);
    // An arrow click scrolls half a cell and a page click scrolls four cells.
    m_scroll->setSingleStep(pagestrip::kCellPitch / 2);
    m_scroll->setPageStep(pagestrip::kCellPitch * 4);
    m_scroll->setAccessibleName(Tr::tr("缩略图滚动条"));

    const std::pair<const char*, void (PdfComposeWindow::*)()> buttons[] = {
        {QT_TRANSLATE_NOOP("Vellumo", "左移"), &PdfComposeWindow::moveLeft}, {QT_TRANSLATE_NOOP("Vellumo", "右移"), &PdfComposeWindow::moveRight},
        {QT_TRANSLATE_NOOP("Vellumo", "移除"), &PdfComposeWindow::removePage}, {QT_TRANSLATE_NOOP("Vellumo", "添加"), &PdfComposeWindow::addPictures},
        {QT_TRANSLATE_NOOP("Vellumo", "生成"), &PdfComposeWindow::generate}};
    // Buttons start at x = 158 and sit 112 apart, so the fifth spans 158 + 4 × 112 = 606 to 706.
    int x = 158;
    for (const auto& [caption, action] : buttons) {
        auto* button = new QPushButton(Tr::tr(caption), this);
        button->setGeometry(x, kButtonTop, 100, 30);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        x += 112;
    }
}

// Gathers each page path with no thumbnail yet, once even when the same file is two pages, and
// loads them in one call. The results are matched by index, so loadThumbnails must return one
// image per requested path in the same order.
void PdfComposeWindow::loadMissingThumbnails() {
    QStringList missing;
    for (const QString& path : m_pages.pages())
        if (!m_thumbnails.contains(path) && !missing.contains(path))
            missing << path;
    std::vector<QImage> loaded = loadThumbnails(missing);
    for (qsizetype i = 0; i < missing.size(); ++i)
        m_thumbnails.insert(missing[i], std::move(loaded[size_t(i)]));
}

// Rebuilds all views from m_pages: one thumbnail per page for the strip, a strip width from the
// page count and the visible width, and a new scroll range.
void PdfComposeWindow::showPages() {
    std::vector<QImage> thumbnails;
    thumbnails.reserve(size_t(m_pages.count()));
    for (const QString& path : m_pages.pages())
        thumbnails.push_back(m_thumbnails.value(path));
    m_strip->showPages(std::move(thumbnails), m_pages.selected());
    const int visible = m_stripClip->width();
    m_strip->resize(pagestrip::stripWidth(m_pages.count(), visible), pagestrip::kHeight);
    m_scroll->setRange(0, pagestrip::scrollMaximum(m_pages.count(), visible));
    // setRange moves the strip only when it clamps the value; this move covers the case where the
    // value stayed and no valueChanged was sent.
    m_strip->move(-m_scroll->value(), 0);

    const PreviewPaths shown = m_pages.previews();
    const QString paths[] = {shown.left, shown.centre, shown.right};
    for (int i = 0; i < 3; ++i) {
        const QImage picture = m_previewCache.preview(paths[i]);
        // A null picture clears its label, so a preview position with nothing to show appears
        // empty.
        if (picture.isNull())
            m_previews[size_t(i)]->clear();
        else
            m_previews[size_t(i)]->setPixmap(QPixmap::fromImage(picture));
    }
}

void PdfComposeWindow::selectPage(int index) {
    // Each PdfComposition edit returns whether anything changed; only then is the window redrawn.
    if (m_pages.select(index))
        showPages();
}

void PdfComposeWindow::moveLeft() {
    if (m_pages.moveLeft())
        showPages();
}

void PdfComposeWindow::moveRight() {
    if (m_pages.moveRight())
        showPages();
}

void PdfComposeWindow::removePage() {
    if (!m_pages.remove())
        return;
    // The strip is one cell shorter; keep the cells that were in view where they were.
    m_scroll->setValue(m_scroll->value() - pagestrip::kCellPitch);
    showPages();
}

void PdfComposeWindow::addPictures() {
    // The add window gets a callback rather than a number, so it reads the page count at the time
    // it asks.
    AddPicturesWindow window(m_prompts, [this] { return m_pages.count(); }, this);
    connect(&window, &AddPicturesWindow::insertRequested, this, &PdfComposeWindow::insertPages);
    window.exec();
}

void PdfComposeWindow::insertPages(int position, const QStringList& paths) {
    // Only paths new to the window need loading afterwards; pages already known reuse their
    // thumbnails.
    m_pages.insert(position, paths);
    loadMissingThumbnails();
    showPages();
}

void PdfComposeWindow::generate() {
    const std::optional<QString> target = m_prompts.chooseSaveFile(Tr::tr("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
    // A cancelled save dialog ends "生成" with no message and no generated signal.
    if (!target)
        return;
    // Without settings, recognition is never used; generateSearchable returns before the PDF
    // exists and emits generated from its callback.
    if (m_settings && pdfRecognitionOn(*m_settings)) {
        generateSearchable(*target);
        return;
    }
    const PdfNotice notice = generatePdf(m_pages.pages(), *target, m_programDirectory);
    m_prompts.message(notice.text, notice.failed ? PromptIcon::Error : PromptIcon::Information);
    emit generated();
}

void PdfComposeWindow::generateSearchable(const QString& target) {
    // The pages are read on the recognition workers while this window keeps its event loop; the
    // PDF is written once all are in, and not at all when the reading was cancelled.
    const QStringList pages = m_pages.pages();
    std::vector<RecognitionWorkers::Load> loads;
    for (const QString& page : pages)
        loads.push_back(loadPictureFile(page));
    // pages and target are copies, so the PDF is made from the page list as it stood when "生成" was
    // pressed, even if the window is used while the reading runs.
    readTextLayers(this, *m_settings, loads, [this, pages, target](PdfTextLayers layers) {
        if (layers.cancelled) {
            m_prompts.message(Tr::tr("已取消，PDF文件没有生成"), PromptIcon::Information);
            return;
        }
        const PdfNotice notice = pdfNotice(writeLayeredPdf(pages, target, m_programDirectory, layers), target);
        m_prompts.message(notice.text, notice.failed ? PromptIcon::Error : PromptIcon::Information);
        emit generated();
    });
}

void PdfComposeWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The clip takes the client width minus the right margin, never below 0; showPages then fits
    // the strip width and scroll range to it.
    const int width = std::max(0, event->size().width() - kRightMargin);
    m_stripClip->resize(width, pagestrip::kHeight);
    m_scroll->resize(width, m_scroll->height());
    showPages();
}

void openPdfWindow(const QStringList& paths, Prompts& prompts, const QString& programDirectory, QWidget* parent,
                   Settings* settings) {
    // exec blocks until the window closes; the window and its page list are destroyed on return.
    PdfComposeWindow window(paths, prompts, programDirectory, parent, settings);
    window.exec();
}

} // namespace vellumo
