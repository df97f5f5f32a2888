/*
 * Saves scanned pages into the chosen folder as JPG, BMP, PNG or a one-page PDF, and reports each
 * outcome. Every entry point first checks the page, folder and custom name with refusal, and when
 * a PDF with text is wanted it runs recognition through readThen first. A save then passes through
 * startJob, which fixes format and name, and encode, which sizes the page, writes the working
 * files under the m_workingFiles lock and converts into a PendingFile. Last comes publish, which
 * moves that file to its first free numbered name. Batch sheets are encoded side by side on
 * m_sheets and published in the order given, and every other save waits for them first, so names
 * and list order keep that order.
 */
#include "collection/saveroutine.h"

#include "collection/filenaming.h"
#include "collection/pdfwriter.h"
#include "collection/searchablepdf.h"
#include "collection/pendingfile.h"
#include "collection/pixelresize.h"
#include "collection/scanlist.h"
#include "imaging/bmpcodec.h"
#include "platform/clock.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/orderedworker.h"
#include "platform/pathtext.h"
#include "imaging/imageconverter.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/staletemporaries.h"
#include "document/pagedocument.h"
#include "platform/tr.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <algorithm>

namespace vellumo {

namespace {

// Values of controls.format; startJob and readsTextFirst clamp anything else into 0…3, and
// convert, pictureFormat and extension treat an unlisted value as JPG.
enum Format { kJpg = 0, kBmp = 1, kPng = 2, kPdf = 3 };


// Only marked for translation here; each one is translated with Tr::tr where it is shown.
constexpr const char* kSaved = QT_TRANSLATE_NOOP("Vellumo", "文件保存成功,文件名为 ");
constexpr const char* kFailedCode = QT_TRANSLATE_NOOP("Vellumo", "文件保存是失败,错误代码：");
constexpr const char* kFailedPdf = QT_TRANSLATE_NOOP("Vellumo", "文件保存是失败\r\n");
constexpr const char* kFailed = QT_TRANSLATE_NOOP("Vellumo", "文件保存是失败,");
constexpr const char* kTryOtherFormat = QT_TRANSLATE_NOOP("Vellumo", "\r\n请尝试保存成其他格式");
constexpr const char* kNoPage = QT_TRANSLATE_NOOP("Vellumo", "没有可保存的图片，请先扫描");
constexpr const char* kReadingJob = QT_TRANSLATE_NOOP("Vellumo", "PDF文字识别");
constexpr const char* kReadingCancelled = QT_TRANSLATE_NOOP("Vellumo", "已取消，页面没有保存为PDF文件");
constexpr const char* kNoTextLayer = QT_TRANSLATE_NOOP("Vellumo", "PDF文件已保存，但没有文字层：");

// Used only by the retry path, converting the intermediate BMP into the page's own format; returns
// a kConversion code.
int convert(int format, const QString& source, const QString& target, int quality) {
    switch (format) {
    case kBmp: return convertBmpToBmp(source, target);
    case kPng: return convertBmpToPng(source, target);
    default: return convertBmpToJpeg(source, target, quality);
    }
}

PictureFormat pictureFormat(int format) {
    switch (format) {
    case kBmp: return PictureFormat::Bmp;
    case kPng: return PictureFormat::Png;
    default: return PictureFormat::Jpeg;
    }
}

QString pdfUnwritable(const QString& path) {
    return pdfErrorLine(path, Tr::tr("PDF文件写入失败"));
}

} // namespace

// Checks run in order: empty, then NUL, then relative path. A default Status means the folder is
// usable.
Status checkSaveFolder(const QString& folder) {
    if (folder.isEmpty())
        return Status::failure(Tr::tr("保存位置为空，请先选择保存文件夹"));
    if (Status named = checkNoNul(folder, Tr::tr("保存位置")); !named)
        return named;
    if (!QDir::isAbsolutePath(folder))
        return Status::failure(Tr::tr("保存位置必须是完整的文件夹路径（以 / 开头）：") + folder);
    return {};
}

// The result of one save, handed to the finish methods for the messages, the scan list and the
// debug log.
struct SaveRoutine::Outcome {
    int format = kJpg;
    QString name;     // as made by the naming scheme, made safe
    QString fileName; // the name actually written (or meant, on failure), with extension
    QString path;     // where the page now is; empty on failure
    int code = kConversionOk;
    QString pdfError;
    QString problem; // a failure before any conversion, as a full sentence
    QString recognitionProblem; // why a PDF written went without its text layer

    // Success is judged by the path alone, so a PDF saved without its text layer still counts as
    // saved.
    bool ok() const { return !path.isEmpty(); }
};

/// A page written under its hidden name, waiting for its own.
struct SaveRoutine::Encoded {
    Outcome outcome;
    std::shared_ptr<PendingFile> pending; // shared: it travels between threads in copyable tasks
    QString intended;                     // the path meant, for messages
    QImage page;                          // at the size saved

    // Only a written page is published. Otherwise the last shared owner of its PendingFile
    // releases it, and its destructor removes the hidden file.
    bool written() const {
        return outcome.problem.isEmpty() && outcome.code == kConversionOk && outcome.pdfError.isEmpty();
    }
};

SaveRoutine::SaveRoutine(SaveServices services, ScanList& list, PageDocument& document, const NamingState& naming,
                         QString programDirectory, std::function<SaveControls()> controls)
    : m_services(services), m_list(list), m_document(document), m_naming(naming),
      m_programDirectory(std::move(programDirectory)), m_controls(std::move(controls)),
      // At least two, so that one sheet's slow encode does not hold up the next on one core.
      // The scanner's reads come first: a feeder that is not read in time stops between sheets.
      m_sheets(std::make_unique<OrderedWorker>(std::max(2, QThread::idealThreadCount()),
                                               OrderedWorker::Priority::Yielding)) {}

SaveRoutine::~SaveRoutine() = default;

// Returned with the leading dot, as the file names built from it expect.
QString SaveRoutine::extension(int format) {
    switch (format) {
    case kBmp: return QStringLiteral(".bmp");
    case kPng: return QStringLiteral(".png");
    case kPdf: return QStringLiteral(".pdf");
    default: return QStringLiteral(".jpg");
    }
}

QString SaveRoutine::workingFile(const QString& name) const {
    return inFolder(m_programDirectory, name);
}

// Returns the saved path only when the save finished here. When recognition runs first it returns
// nothing, and finishManualSave reports later.
std::optional<QString> SaveRoutine::manualSave() {
    const SaveControls controls = m_controls ? m_controls() : SaveControls{};
    // Nothing to save or nowhere to save it: say so rather than spend a number on it.
    if (const Status usable = refusal(m_document.currentImage(), controls); !usable) {
        m_services.prompts.message(usable.error(), PromptIcon::Error);
        return std::nullopt;
    }
    if (readsTextFirst(controls)) {
        saveAfterReading(m_document.currentImage(), m_document.currentImageBmp(), controls, false,
                         [this](const Outcome& outcome) { finishManualSave(outcome); });
        return std::nullopt;
    }
    // Manual saves pass retry false, so a failed JPG or PNG conversion is not tried again through
    // the working BMP.
    return finishManualSave(save(m_document.currentImage(), m_document.currentImageBmp(), controls, false));
}

std::optional<QString> SaveRoutine::finishManualSave(const Outcome& outcome) {
    if (outcome.ok()) {
        m_list.append(outcome.path);
        m_services.prompts.message(Tr::tr(kSaved) + outcome.fileName, PromptIcon::None);
        sayRecognitionProblem(outcome, false);
    } else {
        reportFailure(outcome);
    }
    // The debug line is written for success and failure alike.
    writeDebugLine(outcome);
    return outcome.ok() ? std::optional<QString>(outcome.path) : std::nullopt;
}

bool SaveRoutine::readsTextFirst(const SaveControls& controls) const {
    // Needs a recognition callable, a PDF format after clamping, and recognition switched on in
    // the settings.
    return m_readText && std::clamp(controls.format, int(kJpg), int(kPdf)) == kPdf
        && pdfRecognitionOn(m_services.settings);
}

void SaveRoutine::saveAfterReading(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls,
                                   bool retry, std::function<void(const Outcome&)> finish) {
    // The page is sized before reading, so the text found matches the page that gets saved.
    const Result<QImage> page = sizedPage(source, controls);
    if (!page) { // the save says why
        finish(save(source, sourceBmp, controls, retry));
        return;
    }
    // Source, bytes and controls are captured by value, because the reading finishes after this
    // call returns.
    readThen({*page}, [source, sourceBmp, controls, retry, finish](SaveRoutine& r, PdfTextLayers layers) {
        finish(r.save(source, sourceBmp, controls, retry, std::move(layers)));
    });
}

void SaveRoutine::readThen(std::vector<QImage> pictures, std::function<void(SaveRoutine&, PdfTextLayers)> then,
                           std::function<void()> cancelled) {
    // The reading's window is modal to the main window only: the split window can ask again.
    if (m_reading) {
        m_services.prompts.message(PageDocument::waitFor(Tr::tr(kReadingJob)), PromptIcon::Information);
        if (cancelled)
            cancelled();
        return;
    }
    // Set before the reading starts and cleared in its callback. While it is set, every other
    // request gets a wait message and its cancelled callback.
    m_reading = true;
    // A job that already holds the page (a batch, an import) keeps it; otherwise the reading holds it.
    const bool hold = m_document.holder().isEmpty();
    if (hold)
        m_document.setHolder(Tr::tr(kReadingJob));
    std::vector<RecognitionWorkers::Load> loads;
    for (QImage& picture : pictures)
        loads.push_back([picture = std::move(picture)]() -> Result<QImage> { return picture; });
    // The callback holds only a weak reference, so it does nothing once the routine has been
    // destroyed.
    const std::weak_ptr<SaveRoutine*> self = m_self;
    m_readText(std::move(loads), [self, hold, then, cancelled](PdfTextLayers layers) {
        const auto routine = self.lock();
        if (!routine)
            return;
        SaveRoutine& r = **routine;
        r.m_reading = false;
        if (hold)
            r.m_document.setHolder(QString());
        // A cancelled reading saves nothing: then is skipped, and cancelled runs instead when
        // given.
        if (layers.cancelled) {
            r.m_services.prompts.message(Tr::tr(kReadingCancelled), PromptIcon::Information);
            if (cancelled)
                cancelled();
            return;
        }
        then(r, std::move(layers));
    });
}

void SaveRoutine::reportFailure(const Outcome& outcome) {
    Prompts& prompts = m_services.prompts;
    // Checked in this order: a failure before any conversion, then the PDF writer's text, then the
    // conversion code.
    if (!outcome.problem.isEmpty())
        prompts.message(outcome.problem, PromptIcon::Error);
    else if (outcome.format == kPdf)
        prompts.message(Tr::tr(kFailedPdf) + outcome.pdfError, PromptIcon::Error);
    else
        prompts.message(Tr::tr(kFailedCode) + QString::number(outcome.code), PromptIcon::None);
}

void SaveRoutine::sayRecognitionProblem(const Outcome& outcome, bool quiet) {
    // A quiet save says a recognition problem only when it differs from the last one said, so a
    // batch that keeps hitting one problem shows it once.
    if (!outcome.ok() || outcome.recognitionProblem.isEmpty()
        || (quiet && outcome.recognitionProblem == m_problemSaid))
        return;
    m_problemSaid = outcome.recognitionProblem;
    m_services.prompts.message(Tr::tr(kNoTextLayer) + outcome.recognitionProblem, PromptIcon::Error);
}

void SaveRoutine::savePictures(std::vector<QImage> pictures, std::function<void(PicturesSaved)> done) {
    SaveControls controls = m_controls ? m_controls() : SaveControls{};
    // A picture is saved at its own size: the pixel fields size pages, not parts of them.
    controls.pixelWidth.clear();
    controls.pixelHeight.clear();
    if (pictures.empty()) {
        done({});
        return;
    }
    if (!readsTextFirst(controls)) {
        done(savePicturesNow(pictures, controls, std::nullopt));
        return;
    }
    for (const QImage& picture : pictures)
        if (const Status usable = refusal(picture, controls); !usable) { // said once, before any reading
            m_services.prompts.message(usable.error(), PromptIcon::Error);
            // The callback gets the picture count with false here, and with true when the reading
            // is cancelled.
            done({int(pictures.size()), false});
            return;
        }
    // Copied because the pictures themselves are moved into the reading.
    const std::vector<QImage> kept = pictures;
    readThen(
        std::move(pictures),
        [kept, controls, done](SaveRoutine& r, PdfTextLayers layers) {
            done(r.savePicturesNow(kept, controls, std::move(layers)));
        },
        [done, count = int(kept.size())] { done({count, true}); });
}

PicturesSaved SaveRoutine::savePicturesNow(const std::vector<QImage>& pictures, const SaveControls& controls,
                                           const std::optional<PdfTextLayers>& layers) {
    PicturesSaved saved;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (const Status usable = refusal(pictures[i], controls); !usable) {
            m_services.prompts.message(usable.error(), PromptIcon::Error);
            ++saved.failed;
            continue;
        }
        std::optional<PdfTextLayers> own;
        if (layers) { // each picture's own page of the reading, and the reading's reasons
            own.emplace();
            // When the reading returned fewer pages, the remaining pictures are saved without a
            // text layer.
            own->pages.push_back(i < layers->pages.size() ? layers->pages[i] : std::nullopt);
            own->problem = layers->problem;
        }
        const Outcome outcome = save(pictures[i], QByteArray(), controls, false, std::move(own));
        if (!outcome.ok()) {
            reportFailure(outcome);
            ++saved.failed;
            continue;
        }
        m_list.append(outcome.path);
        // Failures are counted and the loop goes on, so one bad picture does not stop the rest.
        sayRecognitionProblem(outcome, true);
    }
    return saved;
}

// Writes the given JPEG bytes as they are, without decoding or re-encoding, under the next name.
// No working file and no debug line are written.
std::optional<QString> SaveRoutine::saveJpegBytes(QByteArrayView jpeg) {
    const SaveControls controls = m_controls ? m_controls() : SaveControls{};
    Status usable = checkSaveFolder(controls.folder);
    if (usable && m_naming.customNaming)
        usable = usableCustomName(m_naming.customName);
    if (!usable) {
        m_services.prompts.message(usable.error(), PromptIcon::Error);
        return std::nullopt;
    }
    // Waiting first puts this name and list position after every sheet already given.
    waitForSheets();
    Outcome o;
    o.name = safeFileName(makeName(m_services.clock.now(), m_naming, m_services.settings));
    o.fileName = o.name + extension(kJpg);
    removeStaleTemporariesOnce(controls.folder);
    PendingFile pending(controls.folder);
    QFile file(pending.path());
    // isReserved is checked first, so no file is opened at the empty path of an unreserved
    // PendingFile.
    const bool written = pending.isReserved() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(jpeg.data(), jpeg.size()) == jpeg.size() && file.flush();
    file.close();
    // A failed write and a failed publish both end in the same unwritable code.
    o.path = written ? pending.publish(o.name, extension(kJpg)) : QString();
    if (!o.ok()) {
        o.code = kConversionTargetUnwritable;
        reportFailure(o);
        return std::nullopt;
    }
    m_list.append(o.path);
    return o.path;
}

void SaveRoutine::saveAndOpenFolder() {
    // The folder is opened whatever the save's outcome, including while a recognition-first save
    // is still pending.
    manualSave();
    const SaveControls controls = m_controls ? m_controls() : SaveControls{};
    m_services.shell.open(QUrl::fromLocalFile(controls.folder));
}

std::optional<QString> SaveRoutine::automaticSave(const QImage& page, bool quiet) {
    const SaveControls controls = m_controls ? m_controls() : SaveControls{};
    if (const Status usable = refusal(page, controls); !usable) {
        m_services.prompts.message(usable.error(), PromptIcon::Error);
        return std::nullopt;
    }
    if (readsTextFirst(controls)) {
        saveAfterReading(page, QByteArray(), controls, true,
                         [this, quiet](const Outcome& outcome) { finishAutomaticSave(outcome, quiet); });
        return std::nullopt;
    }
    // Automatic saves pass retry true, so a failed JPG or PNG conversion gets a second try through
    // the working BMP.
    return finishAutomaticSave(save(page, QByteArray(), controls, true), quiet);
}

void SaveRoutine::saveSheet(const QImage& sheet) {
    const SaveControls controls = m_controls ? m_controls() : SaveControls{};
    if (const Status usable = refusal(sheet, controls); !usable) {
        m_services.prompts.message(usable.error(), PromptIcon::Error);
        return;
    }
    // Name and format are fixed when the sheet is given, so the clock reading follows the order in
    // which sheets arrive.
    const Job job = startJob(sheet, QByteArray(), controls, true);
    // The number lets the in-order step tell whether a later sheet has been given since.
    const std::uint64_t number = ++m_sheetsGiven;
    // Encoded beside the other sheets; named in their order. A batch's sheets are listed
    // without a message each.
    m_sheets->submitSplit([this, job, number]() -> OrderedWorker::InOrder {
        // The outer task encodes without the working files, although a PDF still writes them under
        // the lock. The callable it returns publishes, and the completion that callable returns
        // reports quietly.
        return [this, number, encoded = encode(job, false)]() -> OrderedWorker::Completion {
            const Outcome outcome = publish(encoded);
            // The working file would be replaced by the next sheet at once: only the last
            // sheet given is written there.
            if (number == m_sheetsGiven && !encoded.page.isNull()) {
                const std::lock_guard files(m_workingFiles);
                (void)writeWorkingPage(encoded.page, QByteArray());
            }
            return [this, outcome] { finishAutomaticSave(outcome, true); };
        };
    });
}

void SaveRoutine::waitForSheets() {
    m_sheets->finishAll();
}

void SaveRoutine::afterSheets(std::function<void()> then) {
    m_sheets->whenDone(std::move(then));
}

std::optional<QString> SaveRoutine::finishAutomaticSave(const Outcome& outcome, bool quiet) {
    Prompts& prompts = m_services.prompts;
    if (outcome.ok()) {
        // A non-quiet success names the file, except for a PDF. A failure always says why, adding
        // the advice to try another format after a conversion code.
        if (!quiet && outcome.format != kPdf)
            prompts.message(Tr::tr(kSaved) + outcome.fileName, PromptIcon::None);
        m_list.append(outcome.path);
        sayRecognitionProblem(outcome, quiet);
        return outcome.path;
    }
    if (!outcome.problem.isEmpty())
        prompts.message(outcome.problem, PromptIcon::Error);
    else if (outcome.format == kPdf)
        prompts.message(Tr::tr(kFailedPdf) + outcome.pdfError, PromptIcon::Error);
    else
        prompts.message(Tr::tr(kFailedCode) + QString::number(outcome.code) + Tr::tr(kTryOtherFormat), PromptIcon::Error);
    return std::nullopt;
}

// The first failing check wins: no page, then the folder, then the custom name when custom naming
// is on.
Status SaveRoutine::refusal(const QImage& source, const SaveControls& controls) const {
    if (source.isNull())
        return Status::failure(Tr::tr(kNoPage));
    if (Status folder = checkSaveFolder(controls.folder); !folder)
        return folder;
    if (m_naming.customNaming)
        return usableCustomName(m_naming.customName);
    return {};
}

Result<QImage> SaveRoutine::sizedPage(const QImage& source, const SaveControls& controls) {
    // With both pixel fields empty, the source is returned unchanged.
    if (const auto size = pixelTargetSize(controls.pixelWidth, controls.pixelHeight, source.size()))
        return resizeToPixelSize(source, size->width(), size->height());
    return source;
}

QString SaveRoutine::writeWorkingPage(const QImage& page, const QByteArray& pageBmp) const {
    // Given BMP bytes are written as they are; otherwise the page is encoded to BMP here.
    return writeWorkingBytes(pageBmp.isEmpty() ? encodeBmp(page) : pageBmp);
}

QString SaveRoutine::writeWorkingBytes(const QByteArray& bmp) const {
    // A stale "photo.tem" must never be saved in place of this page, so a failed write stops here.
    if (Status written = writeWorkingFile(workingFile(QStringLiteral("photo.tem")), bmp); !written)
        return Tr::tr(kFailed) + written.error();
    return {};
}

SaveRoutine::Job SaveRoutine::startJob(const QImage& source, const QByteArray& sourceBmp,
                                       const SaveControls& controls, bool retry) {
    // The format is clamped into 0…3, and the name is made from the current time and the naming
    // state, then made safe for a file name.
    return {source, sourceBmp, controls, std::clamp(controls.format, int(kJpg), int(kPdf)),
            safeFileName(makeName(m_services.clock.now(), m_naming, m_services.settings)), retry};
}

SaveRoutine::Outcome SaveRoutine::save(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls,
                                       bool retry, std::optional<PdfTextLayers> layers) {
    // Sheets still being written keep their places in the list and in the working file.
    waitForSheets();
    Job job = startJob(source, sourceBmp, controls, retry);
    job.layers = std::move(layers);
    // A single save always writes the working files.
    return write(job, true);
}

SaveRoutine::Outcome SaveRoutine::write(const Job& job, bool workingCopy) const {
    return publish(encode(job, workingCopy));
}

SaveRoutine::Encoded SaveRoutine::encode(const Job& job, bool workingCopy) const {
    Encoded encoded;
    Outcome& o = encoded.outcome;
    o.format = job.format;
    o.name = job.name;
    const QString ext = extension(o.format);
    o.fileName = o.name + ext;
    const Result<QImage> page = sizedPage(job.source, job.controls);
    if (!page) {
        o.problem = Tr::tr(kFailed) + page.error();
        return encoded;
    }
    encoded.page = *page;
    // The source's own BMP bytes stand for it only while it keeps its size.
    const QByteArray pageBmp = page->size() == job.source.size() ? job.sourceBmp : QByteArray();
    // A single PDF page is made from the working files.
    workingCopy = workingCopy || o.format == kPdf;
    // Deferred so that a non-PDF sheet encoded without working files never waits on another
    // sheet's working-file write. Once locked, it is held until encode returns, through the retry.
    std::unique_lock files(m_workingFiles, std::defer_lock);
    QByteArray workingBmp; // what "photo.tem" now holds
    if (workingCopy) {
        files.lock();
        workingBmp = pageBmp.isEmpty() ? encodeBmp(*page) : pageBmp;
        o.problem = writeWorkingBytes(workingBmp);
    }
    if (!o.problem.isEmpty())
        return encoded;

    // Positions 1…10 become quality 10…100, so position 7 gives 70; positions outside that range
    // are clamped.
    const int quality = 10 * std::clamp(job.controls.qualityPosition, 1, 10);
    const QString photo = workingFile(QStringLiteral("photo.tem"));
    const QString intended = inFolder(job.controls.folder, o.fileName);
    encoded.intended = intended;
    removeStaleTemporariesOnce(job.controls.folder); // what killed saves left there
    removeStaleTemporariesOnce(m_programDirectory);
    // Made even when no file could be reserved; each branch below checks isReserved and reports
    // the target as unwritable.
    encoded.pending = std::make_shared<PendingFile>(job.controls.folder);
    const PendingFile& pending = *encoded.pending;
    if (o.format == kPdf) {
        o.pdfError = writePdfPage(photo, quality, pending, intended, job.layers, o.recognitionProblem);
    } else {
        // With a working copy, "photo.tem"'s bytes are still at hand: reading the file back would
        // only fault 26 MB in again.
        const PictureFormat kind = pictureFormat(o.format);
        o.code = !pending.isReserved() ? kConversionTargetUnwritable
            : workingCopy              ? convertBmpBytes(workingBmp, pending.path(), kind, quality)
                                       : m_encode(*page, pending.path(), kind, quality);
        // The retry goes through the working files, which a page saved without them writes now.
        if (o.code != kConversionOk && job.retry && (o.format == kJpg || o.format == kPng)) {
            if (!files.owns_lock())
                files.lock();
            if (workingCopy || writeWorkingPage(*page, pageBmp).isEmpty()) {
                const QString bmpTem = workingFile(QStringLiteral("photo.bmp.tem"));
                if (convertBmpToBmp(photo, bmpTem) == kConversionOk)
                    o.code = pending.isReserved() ? convert(o.format, bmpTem, pending.path(), quality)
                                                  : kConversionTargetUnwritable;
            }
        }
    }
    return encoded;
}

// The Encoded is taken by value, so its share of the PendingFile is released on return, which
// removes the hidden file unless it was published.
SaveRoutine::Outcome SaveRoutine::publish(Encoded encoded) {
    Outcome& o = encoded.outcome;
    if (!encoded.written())
        return o;
    o.path = encoded.pending->publish(o.name, extension(o.format));
    if (o.path.isEmpty()) {
        o.code = kConversionTargetUnwritable;
        if (o.format == kPdf)
            o.pdfError = pdfUnwritable(encoded.intended);
    } else {
        // The name may carry a number, such as name_2.jpg when the plain name was taken, so the
        // message shows the real one.
        o.fileName = o.path.mid(o.path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return o;
}

QString SaveRoutine::writePdfPage(const QString& photo, int quality, const PendingFile& pending,
                                  const QString& intended, const std::optional<PdfTextLayers>& layers,
                                  QString& problem) const {
    const QString tempJpg = workingFile(QStringLiteral("temp.jpg"));
    QFile::remove(tempJpg);
    // A "temp.jpg" that could be neither removed nor replaced holds an earlier page: never
    // write that one in place of this page.
    if (convertBmpToJpeg(photo, tempJpg, quality) != kConversionOk)
        return pdfErrorLine(tempJpg, Tr::tr("文件错误 0x03"));
    if (!pending.isReserved())
        return pdfUnwritable(intended);
    // Layers from an earlier reading are used as given; otherwise recognition runs here on
    // "temp.jpg" before the PDF is written.
    const PdfTextLayers read = layers ? *layers : recogniseForPdf({tempJpg}, m_services.settings);
    if (read.cancelled)
        return pdfErrorLine(intended, recognitionCancelledText());
    // Text that could not be read leaves the page without its layer, not unsaved.
    problem = read.problem;
    // The user knows the name, not the hidden file behind it.
    QString errors = writePdf({tempJpg}, pending.path(), m_programDirectory, read.pages);
    return errors.replace(pending.path(), intended);
}

// JPG and BMP log success and failure separately, PNG logs its name either way, and PDF logs only
// a failure.
void SaveRoutine::writeDebugLine(const Outcome& o) {
    DebugLog& log = m_document.log();
    switch (o.format) {
    case kJpg:
    case kBmp:
        log.write((o.ok() ? QStringLiteral("   保存文件成功 【 ") : QStringLiteral("   保存文件失败 【 ")) + o.fileName
                  + QStringLiteral(" 】"));
        break;
    case kPng: log.write(QStringLiteral("   保存文件 【 ") + o.fileName + QStringLiteral(" 】")); break;
    default:
        if (!o.ok())
            log.write(QStringLiteral("   保存文件 【 ") + o.fileName + QStringLiteral(" 】  "));
        break;
    }
}

} // namespace vellumo
