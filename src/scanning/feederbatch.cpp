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

namespace vellumo {

namespace {

constexpr const char* kNothingToCompose = QT_TRANSLATE_NOOP("Vellumo", "没有找到需要合成的图片,如果扫描时选择PDF模式会导致");

} // namespace

int beginFeederBatch(const FeederSaving& saving, const ScanList& list) {
    if (saving.formatIsPdf && saving.formatIsPdf() && saving.chooseJpg)
        saving.chooseJpg();
    return list.count();
}

FeederBatch::FeederBatch(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)) {
    connect(&m_c.pipeline, &ImagePipeline::acquisitionEnded, this, [this](const Acquisition& acquisition) {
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
    const Acquisition* running = m_c.pipeline.running();
    if (!running || running->purpose != Purpose::FeederSheet) {
        complete();
        return;
    }
    m_ending = running->serial;
    m_c.document.setHolder(Tr::tr(kFeederJob));
    m_c.pipeline.cancel();
}

void FeederBatch::complete() {
    m_ending = 0;
    if (m_c.saving.waitForSheets)
        m_c.saving.waitForSheets();
    m_c.document.setHolder(QString());
    Q_EMIT ended();
}

std::optional<QString> FeederBatch::composePdf() {
    if (m_c.saving.waitForSheets)
        m_c.saving.waitForSheets();
    QStringList pictures;
    for (const QString& path : m_c.list.pathsFrom(m_mark))
        if (path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
            pictures.append(path);
    Prompts& prompts = m_c.prompts;
    if (pictures.isEmpty()) {
        prompts.message(Tr::tr(kNothingToCompose), PromptIcon::Error);
        return std::nullopt;
    }
    const QString folder = m_c.saving.folder ? m_c.saving.folder() : QString();
    if (const Status usable = checkSaveFolder(folder); !usable) {
        prompts.message(usable.error(), PromptIcon::Error);
        return std::nullopt;
    }
    const QString name = safeFileName(makeName(m_c.clock.now(), m_c.naming, m_c.settings));
    const QString intended = inFolder(folder, name + QStringLiteral(".pdf"));
    // Written under a hidden name and published without replacing: a second PDF in the same
    // second gets "_2" instead of taking the first one's place.
    PendingFile pending(folder);
    QString errors;
    if (pending.isReserved())
        errors = writeSearchablePdf(pictures, pending.path(), m_c.programDirectory, m_c.settings)
                     .replace(pending.path(), intended);
    const bool written = pending.isReserved() && QFileInfo(pending.path()).size() > 0;
    const QString path = written ? pending.publish(name, QStringLiteral(".pdf")) : QString();
    if (path.isEmpty() && errors.isEmpty())
        errors = pdfErrorLine(intended, Tr::tr("PDF文件写入失败"));
    if (!errors.isEmpty())
        prompts.message(Tr::tr("文件保存是失败\r\n") + errors, PromptIcon::Error);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace vellumo
