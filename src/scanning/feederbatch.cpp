/*
 * Runs a feeder batch. It notes the scan list's length and starts a feeder-sheet acquisition, so
 * later steps see only the sheets this batch added. finish cancels a running feeder acquisition
 * and completes when the pipeline reports that acquisition ended. Completion holds the page until
 * pending sheets are saved, then releases it and emits ended. composePdf waits for the same
 * saving, then writes the batch's non-PDF pictures into one PDF, after text recognition when it is
 * on.
 */
#include "scanning/feederbatch.h"

#include "collection/filenaming.h"
#include "collection/pdfwriter.h"
#include "collection/searchablepdf.h"
#include "collection/pendingfile.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "document/pagedocument.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/tr.h"

#include <QFileInfo>
#include <QPointer>

namespace vellumo {

namespace {

constexpr const char* kReadingJob = QT_TRANSLATE_NOOP("Vellumo", "PDF文字识别");
constexpr const char* kComposeCancelled = QT_TRANSLATE_NOOP("Vellumo", "已取消，PDF文件没有生成");
constexpr const char* kNothingToCompose = QT_TRANSLATE_NOOP("Vellumo", "没有找到需要合成的图片,如果扫描时选择PDF模式会导致");

} // namespace

// A PDF format is switched to JPG so each sheet is saved as a picture that can be composed later;
// either callback may be absent. The returned count is the index where this batch's files start.
int beginFeederBatch(const FeederSaving& saving, const ScanList& list) {
    if (saving.formatIsPdf && saving.formatIsPdf() && saving.chooseJpg)
        saving.chooseJpg();
    return list.count();
}

FeederBatch::FeederBatch(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)) {
    connect(&m_c.pipeline, &ImagePipeline::acquisitionEnded, this, [this](const Acquisition& acquisition) {
        // Only the acquisition that finish() cancelled completes the batch; complete() resets
        // m_ending to 0.
        if (acquisition.serial == m_ending)
            complete();
    });
}

bool FeederBatch::start() {
    m_mark = beginFeederBatch(m_c.saving, m_c.list);
    const FeederControls controls = m_c.controls();
    return m_c.pipeline.acquire(controls.parameters, {true, controls.showScannerDialog, true}, Purpose::FeederSheet)
        .has_value();
}

void FeederBatch::finish() {
    // With no feeder acquisition running there is nothing to wait for, so the batch completes at
    // once.
    const Acquisition* running = m_c.pipeline.running();
    if (!running || running->purpose != Purpose::FeederSheet) {
        complete();
        return;
    }
    // The serial is stored and the page held before cancel, so the ended signal for this
    // acquisition is recognised and the page stays held in the meantime.
    m_ending = running->serial;
    m_c.document.setHolder(Tr::tr(kFeederJob));
    m_c.pipeline.cancel();
}

void FeederBatch::complete() {
    m_ending = 0;
    m_saving = true;
    // The page stays held while the last sheets are encoded (a reading for "合成PDF" that
    // holds it keeps it).
    if (m_c.document.holder().isEmpty())
        m_c.document.setHolder(Tr::tr(kFeederJob));
    // The hold is released only if it still belongs to the feeder job, so a hold taken by another
    // job stays in place.
    afterSheets([](FeederBatch& batch) {
        batch.m_saving = false;
        if (batch.m_c.document.holder() == Tr::tr(kFeederJob))
            batch.m_c.document.setHolder(QString());
        Q_EMIT batch.ended();
    });
}

void FeederBatch::afterSheets(std::function<void(FeederBatch&)> then) {
    if (!m_c.saving.afterSheets) {
        then(*this);
        return;
    }
    // The QPointer drops the continuation when the batch is destroyed before the saving ends.
    m_c.saving.afterSheets([batch = QPointer<FeederBatch>(this), then = std::move(then)] {
        if (batch)
            then(*batch);
    });
}

void FeederBatch::composePdf(const TextLayerReader& readText) {
    afterSheets([readText](FeederBatch& batch) { batch.composeListed(readText); });
}

void FeederBatch::composeListed(const TextLayerReader& readText) {
    QStringList pictures;
    // The extension is the text after the last '.', compared case-insensitively: "a/b.PDF" is left
    // out and "a/b.jpg" is kept.
    for (const QString& path : m_c.list.pathsFrom(m_mark))
        if (path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
            pictures.append(path);
    Prompts& prompts = m_c.prompts;
    if (pictures.isEmpty()) {
        prompts.message(Tr::tr(kNothingToCompose), PromptIcon::Error);
        return;
    }
    const QString folder = m_c.saving.folder ? m_c.saving.folder() : QString();
    if (const Status usable = checkSaveFolder(folder); !usable) {
        prompts.message(usable.error(), PromptIcon::Error);
        return;
    }
    if (readText && pdfRecognitionOn(m_c.settings)) {
        std::vector<RecognitionWorkers::Load> pages;
        for (const QString& picture : pictures)
            pages.push_back(loadPictureFile(picture));
        // A job that already holds the page keeps it; otherwise the reading holds it.
        const bool hold = m_c.document.holder().isEmpty();
        if (hold)
            m_c.document.setHolder(Tr::tr(kReadingJob));
        // pictures and folder are captured by value, so the PDF is written from the list and
        // folder chosen before the reading started; the hold is released only when it was taken
        // here.
        readText(pages, [batch = QPointer<FeederBatch>(this), hold, pictures, folder](PdfTextLayers layers) {
            if (!batch)
                return;
            if (hold)
                batch->m_c.document.setHolder(QString());
            if (layers.cancelled)
                batch->m_c.prompts.message(Tr::tr(kComposeCancelled), PromptIcon::Information);
            else
                batch->writeComposedPdf(pictures, folder, layers);
        });
        return;
    }
    writeComposedPdf(pictures, folder, std::nullopt);
}

void FeederBatch::writeComposedPdf(const QStringList& pictures, const QString& folder,
                                   const std::optional<PdfTextLayers>& layers) {
    const QString name = safeFileName(makeName(m_c.clock.now(), m_c.naming, m_c.settings));
    const QString intended = inFolder(folder, name + QStringLiteral(".pdf"));
    // Written under a hidden name and published without replacing: a second PDF in the same
    // second gets "_2" instead of taking the first one's place.
    PendingFile pending(folder);
    // In the error text the hidden path is replaced by the intended one, so messages name the file
    // the user expects.
    QString errors;
    if (pending.isReserved())
        errors = (layers ? writeLayeredPdf(pictures, pending.path(), m_c.programDirectory, *layers)
                         : writeSearchablePdf(pictures, pending.path(), m_c.programDirectory, m_c.settings))
                     .replace(pending.path(), intended);
    // An empty file counts as not written. The generic write failure is shown only when no path
    // was published and the writer reported nothing.
    const bool written = pending.isReserved() && QFileInfo(pending.path()).size() > 0;
    const QString path = written ? pending.publish(name, QStringLiteral(".pdf")) : QString();
    if (path.isEmpty() && errors.isEmpty())
        errors = pdfErrorLine(intended, Tr::tr("PDF文件写入失败"));
    if (!errors.isEmpty())
        m_c.prompts.message(Tr::tr("文件保存是失败\r\n") + errors, PromptIcon::Error);
    // The error message and pdfWritten can both occur when the writer reported problems but a file
    // was still published.
    if (!path.isEmpty())
        Q_EMIT pdfWritten(path);
}

} // namespace vellumo
