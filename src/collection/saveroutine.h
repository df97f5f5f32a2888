#pragma once

#include "collection/searchablepdf.h"
#include "imaging/imageconverter.h"
#include "platform/result.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellumo {

class Clock;
class OrderedWorker;
class PageDocument;
class PendingFile;
class Prompts;
class ScanList;
class Settings;
class Shell;
struct NamingState;

/// The "保存设置" controls as they stand when a save starts.
struct SaveControls {
    QString folder;          ///< "保存位置：", an absolute folder; anything else is refused
    int format = 0;          ///< "保存格式：" 0 JPG, 1 BMP, 2 PNG, 3 PDF
    int qualityPosition = 10; ///< "图片质量：" 1 to 10; JPEG quality is ten times this
    QString pixelWidth;      ///< "宽度：", empty when not used
    QString pixelHeight;     ///< "高度："
};

/// Ok for a folder named in full; pages never go into an empty, relative or NUL-holding one,
/// which would put them in the root or wherever the program happened to start.
Status checkSaveFolder(const QString& folder);

/// What a save of several pictures came to.
struct PicturesSaved {
    int failed = 0;         ///< pictures not saved; each has said why
    bool cancelled = false; ///< "取消" while their text was read: none was saved, and that was said
};

struct SaveServices {
    Settings& settings;
    const Clock& clock;
    Prompts& prompts;
    Shell& shell;
};

/// Turns the page into a file in the save folder and lists it: the manual save ("手动保存"),
/// "保存并打开目录" and the automatic save after a scan. Working files "photo.tem",
/// "photo.bmp.tem" and "temp.jpg" live in the program directory. A page is written to a hidden
/// file in the save folder first and gets its name only when complete, under a numbered name
/// ("name_2.jpg") when the name is taken, so no save replaces or half-writes an earlier page.
class SaveRoutine {
public:
    /// Everything is borrowed and must outlive the routine; `controls` is asked at each save.
    SaveRoutine(SaveServices services, ScanList& list, PageDocument& document, const NamingState& naming,
                QString programDirectory, std::function<SaveControls()> controls);
    /// Finishes writing and naming the sheets still handed to it; they are not listed any more.
    ~SaveRoutine();
    SaveRoutine(const SaveRoutine&) = delete;
    SaveRoutine& operator=(const SaveRoutine&) = delete;

    /// With a reader, a page saved as PDF while "PDF文字识别" is on is read by it first and held
    /// meanwhile; the manual and automatic saves then return nothing and finish (or say that
    /// "取消" left the page unsaved) when its text comes back. Without one, the text is read
    /// while the save waits.
    void setTextReader(TextLayerReader reader) { m_readText = std::move(reader); }

    /// Saves the current image; the path written, or nothing when the save failed or waits for
    /// the page's text.
    std::optional<QString> manualSave();
    /// Saves pictures other than the page (parts of it) by the same rules, each at its own size,
    /// and lists them without a message; a failure is said as for the manual save. Going into
    /// PDFs with "PDF文字识别" on, they are read by the text reader first, together and holding
    /// the page, and `done` comes from the event loop later; otherwise before this returns.
    void savePictures(std::vector<QImage> pictures, std::function<void(PicturesSaved)> done);
    /// Saves JPEG bytes as they are, as a JPG file under the usual name, and lists it without a
    /// message (a page imported from a PDF that already is a JPEG); a failure is said.
    std::optional<QString> saveJpegBytes(QByteArrayView jpeg);
    /// The manual save, then the save folder opened in the file browser whatever the outcome.
    void saveAndOpenFolder();
    /// Saves a scanned page (what the composition board shows) and lists it; `quiet` silences
    /// only the success message.
    std::optional<QString> automaticSave(const QImage& page, bool quiet);
    /// The automatic save of a feeder sheet: the name is made now, and the sheet is encoded on
    /// one of the save threads (as many as there are cores) while the next is read and others
    /// encode. Sheets get their final names (the numbering of taken names) in the order they were
    /// handed over, however their encodes finish, and are listed (or their failure said) back on
    /// this thread in that order.
    void saveSheet(const QImage& sheet);
    /// Waits until every sheet handed to saveSheet is written and listed. Every other save
    /// waits for them first, so the list and the working file keep the order of the saves.
    void waitForSheets();
    /// Runs `then` on this thread once every sheet handed to saveSheet so far is written and
    /// listed (at once when none is under way), without waiting here.
    void afterSheets(std::function<void()> then);

    /// Encodes a page from memory into a file; kConversionOk or what went wrong.
    using PictureEncoder = std::function<int(const QImage& page, const QString& target, PictureFormat format, int quality)>;
    /// Tests put a slow or failing encoder in place of the real one (called on the save threads).
    void setPictureEncoder(PictureEncoder encoder) { m_encode = std::move(encoder); }

    /// A format position's extension (".jpg", ".bmp", ".png", ".pdf"); JPG for unknown positions.
    static QString extension(int format);

private:
    struct Outcome;
    struct Encoded;
    /// A save once its name is made: from here on it touches files only, on any thread.
    struct Job {
        QImage source;
        QByteArray sourceBmp; ///< the source's BMP bytes when at hand, else empty
        SaveControls controls;
        int format = 0;
        QString name;
        bool retry = false;
        std::optional<PdfTextLayers> layers; ///< read before the save; otherwise the settings decide
    };

    void reportFailure(const Outcome& outcome);
    /// Says why a saved PDF has no text layer; a quiet save (a batch's sheet) only when that
    /// reason was not the last one said.
    void sayRecognitionProblem(const Outcome& outcome, bool quiet);
    PicturesSaved savePicturesNow(const std::vector<QImage>& pictures, const SaveControls& controls,
                                  const std::optional<PdfTextLayers>& layers);
    std::optional<QString> finishManualSave(const Outcome& outcome);
    bool readsTextFirst(const SaveControls& controls) const;
    /// Reads the sized page for its text with the reader, holding the page, and then saves it
    /// with the layers and hands the outcome to `finish`; a cancelled reading saves nothing.
    void saveAfterReading(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls, bool retry,
                          std::function<void(const Outcome&)> finish);
    /// Reads the pictures' text with the reader, holding the page unless a job holds it; `then`
    /// gets their layers, or a cancelled reading is said and `cancelled` called instead. One
    /// reading at a time: while one runs, another is refused, said, and `cancelled` called.
    void readThen(std::vector<QImage> pictures, std::function<void(SaveRoutine&, PdfTextLayers)> then,
                  std::function<void()> cancelled = {});
    /// Why a save of `source` cannot start (nothing scanned, no usable folder or custom name);
    /// checked before the name is made, so a refused save spends no number.
    Status refusal(const QImage& source, const SaveControls& controls) const;
    Job startJob(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls, bool retry);
    Outcome save(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls, bool retry,
                 std::optional<PdfTextLayers> layers = std::nullopt);
    /// Writes and names the file. `workingCopy`: through "photo.tem", which then holds the page;
    /// otherwise the page is encoded from memory (PDF pages always take the working files).
    Outcome write(const Job& job, bool workingCopy) const;
    /// The first part of write: the file under its hidden name, on any thread.
    Encoded encode(const Job& job, bool workingCopy) const;
    /// The second part: the file gets its name, the first free one of the job's name.
    static Outcome publish(Encoded encoded);
    /// The messages and list entry of an automatic save that has been written.
    std::optional<QString> finishAutomaticSave(const Outcome& outcome, bool quiet);
    static Result<QImage> sizedPage(const QImage& source, const SaveControls& controls);
    QString writeWorkingPage(const QImage& page, const QByteArray& pageBmp) const;
    QString writeWorkingBytes(const QByteArray& bmp) const;
    /// Writes the single-page PDF; `problem` gets why it went without a text layer, if it did.
    QString writePdfPage(const QString& photo, int quality, const PendingFile& pending, const QString& intended,
                         const std::optional<PdfTextLayers>& layers, QString& problem) const;
    void writeDebugLine(const Outcome& outcome);
    QString workingFile(const QString& name) const;

    SaveServices m_services;
    ScanList& m_list;
    PageDocument& m_document;
    const NamingState& m_naming;
    QString m_programDirectory;
    std::function<SaveControls()> m_controls;
    TextLayerReader m_readText;
    bool m_reading = false;
    QString m_problemSaid;
    /// Lets a reading that ends after the routine is gone find that out.
    std::shared_ptr<SaveRoutine*> m_self = std::make_shared<SaveRoutine*>(this);
    PictureEncoder m_encode = convertImage;
    /// "photo.tem", "photo.bmp.tem" and "temp.jpg" are one set: one save at a time uses them.
    mutable std::mutex m_workingFiles;
    /// Sheets handed to saveSheet; only the last one given is written to the working file.
    std::atomic<std::uint64_t> m_sheetsGiven = 0;
    std::unique_ptr<OrderedWorker> m_sheets; // last: finishes its sheets before the rest goes
};

} // namespace vellumo
