#pragma once

#include "platform/result.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace vellumo {

class Clock;
class PageDocument;
class PendingFile;
class Prompts;
class Pump;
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

struct SaveServices {
    Settings& settings;
    const Clock& clock;
    Prompts& prompts;
    Pump& pump;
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

    /// Saves the current image; the path written, or nothing when the save failed.
    /// Clears the quiet batch flag, which (when set) keeps the file out of the list and silent.
    std::optional<QString> manualSave();
    /// Saves a picture other than the page (a part of it) by the same rules, at its own size,
    /// and lists it without a message; a failure is said as for the manual save.
    std::optional<QString> savePicture(const QImage& picture);
    /// The manual save, then the save folder opened in the file browser whatever the outcome.
    void saveAndOpenFolder();
    /// Waits (one-second steps, at most 100) while the scanner wait flag is set, then saves the
    /// composition board's content and lists it; the quiet batch flag silences only the
    /// success message. Stops without saving when the acquisition it waits for (the last one
    /// started) ended without a page, quietly, because that failure has been reported already;
    /// or when it timed out.
    std::optional<QString> automaticSave();

    /// A format position's extension (".jpg", ".bmp", ".png", ".pdf"); JPG for unknown positions.
    static QString extension(int format);

private:
    struct Outcome;

    bool waitForScanner();
    void reportFailure(const Outcome& outcome);
    /// Why a save of `source` cannot start (nothing scanned, no usable folder or custom name);
    /// checked before the name is made, so a refused save spends no number.
    Status refusal(const QImage& source, const SaveControls& controls) const;
    Outcome save(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls, bool retry);
    QString writeWorkingPage(const QImage& source, const QByteArray& sourceBmp, const SaveControls& controls);
    QString writePdfPage(const QString& photo, int quality, const PendingFile& pending, const QString& intended);
    void writeDebugLine(const Outcome& outcome);
    QString workingFile(const QString& name) const;

    SaveServices m_services;
    ScanList& m_list;
    PageDocument& m_document;
    const NamingState& m_naming;
    QString m_programDirectory;
    std::function<SaveControls()> m_controls;
};

} // namespace vellumo
