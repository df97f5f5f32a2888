/*
 * Captures a scan of the empty bed as background data, files it per device and resolution, and
 * uses it to whiten scanned pages. A capture goes through the image pipeline with the
 * BackgroundCapture purpose. The pageHandled connection then writes that page as data and points
 * out glass streaks. correct finds the file for the page's controls and offers a capture when it
 * is absent. It loads the file through a one-entry cache keyed by the file's identity and whitens
 * the page when the sizes match. Each failure shows a message and returns the page unchanged.
 */
#include "scanning/backgroundcalibration.h"

#include "document/pagedocument.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "platform/tr.h"
#include "scanning/glassstreaks.h"
#include "scanning/imagepipeline.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vellumo {

namespace {

// With 100 steps of 1000 ms, a running capture gets about 100 seconds before it is cancelled.
constexpr int kCaptureStepMs = 1000;
constexpr int kCaptureSteps = 100;
// With 50 steps of 100 ms, the acquisition in progress gets about 5 seconds to end before a
// capture is tried.
constexpr int kEndingStepMs = 100;
constexpr int kEndingSteps = 50;

// Marked for translation here and translated through Tr::tr where shown.
constexpr const char* kCleanScanner = QT_TRANSLATE_NOOP("Vellumo", "请将扫描仪玻璃板及背板清洁干净后点击确定");
constexpr const char* kOfferCapture = QT_TRANSLATE_NOOP("Vellumo",
    "此扫描仪未获取背景数据,如果需要获取数据,请取出扫描仪内的文件并清洁好扫描仪,然后点击 确定");
constexpr const char* kSizeDiffers = QT_TRANSLATE_NOOP("Vellumo", "错误：0x001\r\n获取背景错误,请重新获取");
constexpr const char* kUnloadable = QT_TRANSLATE_NOOP("Vellumo", "错误：0x002\r\n背景数据载入失败,请重新获取");
constexpr const char* kCaptureFailed = QT_TRANSLATE_NOOP("Vellumo", "错误：0x003\r\n获取背景错误");
constexpr const char* kCaptureJob = QT_TRANSLATE_NOOP("Vellumo", "获取背景数据");

} // namespace

QString backgroundDataFile(const QString& programDirectory, const QString& deviceText, const QString& resolutionText) {
    // E.g. device text "scanner" at resolution text "300" gives scanner&300.db.
    QString name = deviceText + QStringLiteral("&") + resolutionText + QStringLiteral(".db");
    // Only "/" and NUL cannot stand in a file name here; a device text such as
    // "Noname frontend-tester (test:0)" keeps its colon.
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c.isNull())
            c = QLatin1Char('_');
    return inFolder(programDirectory, name);
}

BackgroundCalibration::BackgroundCalibration(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)) {
    // Only pages with the BackgroundCapture purpose are written; all others pass by.
    connect(&m_c.pipeline, &ImagePipeline::pageHandled, this, [this](const Acquisition& acquisition, const QImage& page) {
        if (acquisition.purpose == Purpose::BackgroundCapture)
            writeData(acquisition, page);
    });
}

std::optional<std::uint64_t> BackgroundCalibration::startCapture() {
    // Without a parameters source, default ScanParameters are used; the value returned is the
    // serial that isRunning matches.
    return m_c.pipeline.acquire(m_c.parameters ? m_c.parameters() : ScanParameters{}, {}, Purpose::BackgroundCapture);
}

/// Filed under the device and resolution the capture started with; a dirty glass is pointed out.
void BackgroundCalibration::writeData(const Acquisition& acquisition, const QImage& page) {
    // Stored as BMP under the file named by the controls the capture started with, not the current
    // ones.
    if (const Status written = writeFileAtomically(dataFile(acquisition.controls), encodeBmp(page)); !written)
        m_c.prompts.message(Tr::tr("背景数据保存失败：") + written.error(), PromptIcon::Error);
    // The data is kept either way: a streak may be the bed's own and the user may not clean it.
    if (const QString streaks = glassStreakWarning(glassStreaks(page, acquisition.controls.resolution)); !streaks.isEmpty())
        m_c.prompts.message(streaks, PromptIcon::Information);
}

bool BackgroundCalibration::isRunning(std::uint64_t serial) const {
    // True only while the pipeline's current acquisition is this one; any other or none means it
    // has ended.
    const Acquisition* running = m_c.pipeline.running();
    return running && running->serial == serial;
}

QString BackgroundCalibration::dataFile(const PipelineControls& controls) const {
    return backgroundDataFile(m_c.programDirectory, controls.deviceText, controls.resolutionText);
}

bool BackgroundCalibration::getBackgroundData() {
    // Refused while the document is not free, before any prompt is shown.
    if (const Status free = m_c.document.checkFree(); !free) {
        m_c.prompts.message(free.error(), PromptIcon::Error);
        return false;
    }
    m_c.prompts.message(Tr::tr(kCleanScanner), PromptIcon::Information, Tr::tr("提示"));
    // True once a capture has started; its data is written later, when the page arrives.
    return startCapture().has_value();
}

/// The offer to capture missing data. False only when the capture was accepted and failed; a
/// declined offer goes on to the load, which then reports the data missing.
bool BackgroundCalibration::captureWhenOffered(const QString& file) {
    m_c.prompts.beep();
    if (!m_c.prompts.confirm(Tr::tr(kOfferCapture), PromptIcon::None))
        return true;
    // The holder is replaced for the capture and restored afterwards, whatever the outcome.
    const QString holder = m_c.document.holder();
    m_c.document.setHolder(Tr::tr(kCaptureJob));
    m_c.prompts.message(Tr::tr(kCleanScanner), PromptIcon::Information, Tr::tr("提示"));
    // The acquisition of the page being corrected hands its end over first.
    m_c.pump.waitWhile([this] { return !m_c.pipeline.canStart(); }, kEndingStepMs, kEndingSteps);
    if (const std::optional<std::uint64_t> capture = startCapture()) {
        const bool ended = m_c.pump.waitWhile([this, serial = *capture] { return isRunning(serial); }, kCaptureStepMs,
                                              kCaptureSteps);
        // A capture still running after all steps is cancelled.
        if (!ended)
            m_c.pipeline.cancel();
    }
    m_c.document.setHolder(holder);
    // Success is judged only by the file now existing, however the capture ended.
    if (QFileInfo::exists(file))
        return true;
    m_c.prompts.message(Tr::tr(kCaptureFailed), PromptIcon::Error);
    return false;
}

std::optional<QImage> BackgroundCalibration::backgroundPicture(const QString& file) {
    // stat follows links, so the identity is that of the file the name points to.
    struct stat s {};
    if (::stat(QFile::encodeName(file).constData(), &s) != 0)
        return std::nullopt;
    // Device, inode, size, and the modification and status-change times in nanoseconds: a file
    // replaced or rewritten under the same name gets a different identity and is loaded again.
    const std::array<qint64, 5> identity{qint64(s.st_dev), qint64(s.st_ino), qint64(s.st_size),
                                         qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec,
                                         qint64(s.st_ctim.tv_sec) * 1000000000 + s.st_ctim.tv_nsec};
    if (m_loaded.file == file && m_loaded.identity == identity)
        return m_loaded.picture;
    // Cleared before loading, so a failed load leaves no picture cached under an old identity.
    m_loaded = {};
    const auto loaded = Picture::fromFile(file);
    if (!loaded)
        return std::nullopt;
    m_loaded = {file, identity, loaded->image().convertToFormat(QImage::Format_RGB32)};
    return m_loaded.picture;
}

QImage BackgroundCalibration::correct(const QImage& page, const PipelineControls& controls,
                                     const ProgressReport& progress) {
    const QString file = dataFile(controls);
    // When the offer is declined, the file is still missing, stat fails below and the load error
    // is shown.
    if (!QFileInfo::exists(file) && !captureWhenOffered(file))
        return page;
    const std::optional<QImage> background = backgroundPicture(file);
    if (!background) {
        m_c.prompts.message(Tr::tr(kUnloadable), PromptIcon::Error);
        return page;
    }
    // Any size mismatch is refused rather than scaled.
    if (background->size() != page.size()) {
        m_c.prompts.message(Tr::tr(kSizeDiffers), PromptIcon::Error);
        return page;
    }
    QImage result = page.convertToFormat(QImage::Format_RGB32);
    // The progress display, when provided, is switched on and off around the whitening, and
    // progress starts at 0.
    if (m_c.showProgress)
        m_c.showProgress(true);
    if (progress)
        progress(0);
    // Tolerances are read from the document's scan state at correction time, not from the controls
    // taken at the start.
    const ScanState& state = m_c.document.scan();
    whitenAgainstBackground(result, *background, state.backgroundTolerance, state.colourTolerance,
                            progress);
    if (m_c.showProgress)
        m_c.showProgress(false);
    return result;
}

} // namespace vellumo
