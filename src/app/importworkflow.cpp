/*
 * Imports picture and PDF files that are chosen through the menu item or dropped on the main
 * window. importFiles checks that the document is free, holds it, and starts an ImportRun with a
 * progress dialog. Each page that is read goes to take, which lists a picture file as it is, saves
 * JPEG bytes directly, or saves a decoded picture while the run is paused; any failed save cancels
 * the run. end runs queued after the run's finished signal: it releases the hold, shows the last
 * listed page turned by the auto-turn angle, reports the collected refusals and emits finished. A
 * non-null m_run is what marks an import as under way.
 */
#include "app/importworkflow.h"

#include "app/mainmenubar.h"
#include "app/saveworkflow.h"
#include "collection/importrun.h"
#include "document/pagedocument.h"
#include "imaging/bitmap.h"
#include "platform/prompts.h"
#include "platform/tr.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QUrl>
#include <QWidget>

namespace vellumo {

namespace {

// The fill value passed to rotated() when the shown page is turned.
constexpr quint32 kWhite = 0x00FFFFFF;
// The save-format value under which a page's ready JPEG bytes are stored unchanged.
constexpr int kJpgFormat = 0;

// Returns only local-file URLs; null mime data or data without URLs gives an empty list.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

} // namespace

ImportWorkflow::ImportWorkflow(QWidget* window, Prompts& prompts, PageDocument& document, SaveWorkflow& saving,
                               const MainMenuBar& menus, QObject* parent)
    : QObject(parent), m_window(window), m_prompts(prompts), m_document(document), m_saving(saving), m_menus(menus) {
    connect(menus.items().importPictures, &QAction::triggered, this, &ImportWorkflow::choose);
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

ImportWorkflow::~ImportWorkflow() = default;

QProgressDialog* ImportWorkflow::progressWindow() const {
    return m_progress;
}

void ImportWorkflow::choose() {
    importFiles(m_prompts.chooseOpenFiles(Tr::tr("导入图片"),
                                          Tr::tr("图片或PDF文件 (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.pdf)")));
}

bool ImportWorkflow::eventFilter(QObject* watched, QEvent* event) {
    // A drag enter is always consumed, but it is accepted only when it carries at least one local
    // file; otherwise the drop is refused.
    if (watched == m_window && event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!localFiles(enter->mimeData()).isEmpty())
            enter->acceptProposedAction();
        return true;
    }
    if (watched == m_window && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        // The drop is accepted even without local paths; importFiles then returns at once on the
        // empty list.
        drop->acceptProposedAction();
        importFiles(paths);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ImportWorkflow::importFiles(const QStringList& paths) {
    // An empty list, or a second request while a run exists, is ignored without a message.
    if (paths.isEmpty() || m_run)
        return;
    if (const Status free = m_document.checkFree(); !free) {
        m_prompts.message(free.error(), PromptIcon::Error);
        return;
    }
    m_document.setHolder(Tr::tr("导入图片"));
    // Per-run results are reset, so end reports only this run.
    m_last = {};
    m_anyListed = false;
    m_refusals.clear();
    m_run = std::make_unique<ImportRun>(paths);
    // A range of 0 to 0 shows a busy bar until the first progress report; the dialog appears only
    // if the import lasts 500 ms.
    m_progress = new QProgressDialog(Tr::tr("正在导入图片..."), Tr::tr("取消"), 0, 0, m_window);
    m_progress->setWindowTitle(Tr::tr("导入图片"));
    m_progress->setAccessibleName(Tr::tr("导入图片"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
    connect(m_progress, &QProgressDialog::canceled, m_run.get(), &ImportRun::cancel);
    connect(m_run.get(), &ImportRun::pageRead, this, &ImportWorkflow::take);
    connect(m_run.get(), &ImportRun::refused, this, [this](const QString& message) { m_refusals << message; });
    connect(m_run.get(), &ImportRun::progress, this, [this](int done, int known) {
        // m_progress is a QPointer, so it is null once the dialog has been deleted.
        if (!m_progress)
            return;
        m_progress->setMaximum(known);
        m_progress->setValue(done);
        m_progress->setLabelText(Tr::tr("正在导入第 %1 页，共 %2 页").arg(done).arg(known));
    });
    // Queued, so that end, which destroys the run, is called from the event loop and not from
    // inside the run's own emit.
    connect(m_run.get(), &ImportRun::finished, this, &ImportWorkflow::end, Qt::QueuedConnection);
    m_run->start();
}

void ImportWorkflow::take(const ImportedPage& page) {
    if (!page.file.isEmpty()) {
        m_saving.list().append(page.file);
        listed(page);
    } else if (!page.jpeg().isEmpty() && m_saving.saveControls().format == kJpgFormat) {
        m_saving.routine().saveJpegBytes(page.jpeg()) ? listed(page) : stop();
    } else if (const Result<QImage> picture = pagePicture(page); picture) {
        // The save may read the page's text first: no further page is read meanwhile.
        m_run->pause();
        // The QPointer turns null when end has already destroyed the run, so a late callback does
        // nothing; the page is captured by value.
        m_saving.routine().savePictures({*picture}, [this, run = QPointer<ImportRun>(m_run.get()), page](PicturesSaved saved) {
            if (!run)
                return;
            // Any failed or cancelled save cancels the whole run.
            saved.failed == 0 && !saved.cancelled ? listed(page) : stop();
            run->resume();
        });
    } else {
        // picture from the if-initialiser is still in scope here, holding the decode error.
        m_refusals << picture.error();
        stop();
    }
}

void ImportWorkflow::listed(const ImportedPage& page) {
    m_anyListed = true;
    m_last = page;
}

void ImportWorkflow::stop() {
    // A page that could not be saved would only pass off an unsaved page as imported.
    if (m_run)
        m_run->cancel();
}

void ImportWorkflow::end() {
    // Let go of the run first: a message box below runs its own event loop.
    std::unique_ptr<ImportRun> run = std::move(m_run);
    if (m_progress)
        m_progress->deleteLater();
    m_document.setHolder(QString());
    if (m_anyListed) {
        // Only the last listed page is shown; if it cannot be decoded, the board is left as it
        // was, without a message.
        if (Result<QImage> picture = pagePicture(m_last); picture) {
            QImage page = *picture;
            // No ticked angle or 0 leaves the page as it is; a failed conversion or rotation also
            // keeps the unturned page.
            if (const std::optional<int> turn = m_menus.autoTurn(); turn && *turn != 0)
                if (auto bitmap = Bitmap::fromImage(page))
                    if (auto turned = bitmap->rotated(*turn, kWhite))
                        page = turned->image();
            m_document.replacePage(page);
            Q_EMIT pageShown();
        }
    }
    m_last = {};
    // All refusals appear in one message, one per line.
    if (!m_refusals.isEmpty())
        m_prompts.message(m_refusals.join(QLatin1Char('\n')), PromptIcon::Error);
    Q_EMIT finished();
}

} // namespace vellumo
