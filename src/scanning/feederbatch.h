#pragma once

#include "collection/searchablepdf.h"
#include "platform/tr.h"
#include "scanning/imagepipeline.h"

#include <functional>
#include <optional>

namespace vellumo {

class Clock;
class ScanList;
struct NamingState;

/// The controls a feeder batch reads when it starts.
struct FeederControls {
    ScanParameters parameters;
    bool showScannerDialog = false; ///< "提示界面"
};

/// The save controls a feeder batch needs: pages go out one file each, never as PDF pages.
struct FeederSaving {
    std::function<bool()> formatIsPdf;
    std::function<void()> chooseJpg;
    std::function<QString()> folder;
    /// Runs its argument once every sheet handed to saving so far is written and listed, which
    /// may be at once; it never waits.
    std::function<void(std::function<void()>)> afterSheets;
};

/// Feeder mode 1: every sheet of the document feeder is saved on its own (a feeder sheet is
/// saved as soon as it has been handled) and listed; "合成PDF" then joins the pictures listed
/// since the batch started into one PDF.
class FeederBatch final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        ImagePipeline& pipeline;
        Prompts& prompts;
        PageDocument& document;
        ScanList& list;
        Settings& settings;
        const Clock& clock;
        const NamingState& naming;
        QString programDirectory;
        std::function<FeederControls()> controls;
        FeederSaving saving;
    };

    explicit FeederBatch(Collaborators collaborators, QObject* parent = nullptr);

    /// Marks the list, makes the sheets' format JPG when it was PDF and starts taking sheets;
    /// true when the feeder started. Call finish() afterwards either way.
    bool start();
    /// The prompt window was closed: a feeder still taking sheets is told to stop; the batch
    /// holds the page until its acquisition has ended and every sheet it read is saved.
    void finish();
    /// The batch is over: no sheet is under way or waiting to be saved.
    bool isOver() const { return m_ending == 0 && !m_saving; }
    /// "合成PDF": once the sheets read so far are saved, the pictures listed since the batch
    /// began, in list order, as one PDF in the save folder (pdfWritten), or a message saying why
    /// not. With "PDF文字识别" on and a reader, the pictures are read by it first while the page
    /// is held, and the PDF is written when their text comes back, not at all after "取消".
    void composePdf(const TextLayerReader& readText = {});

    /// The number of list entries when the batch started.
    int mark() const { return m_mark; }

Q_SIGNALS:
    /// The batch is over: the sheets are saved and the page is free again.
    void ended();
    /// "合成PDF" wrote the batch's PDF at `path`.
    void pdfWritten(const QString& path);

private:
    void complete();
    /// Runs `then` once the sheets handed to saving so far are saved, unless the batch is gone.
    void afterSheets(std::function<void(FeederBatch&)> then);
    void composeListed(const TextLayerReader& readText);
    void writeComposedPdf(const QStringList& pictures, const QString& folder,
                          const std::optional<PdfTextLayers>& layers);

    Collaborators m_c;
    int m_mark = 0;
    /// The acquisition the batch waits to end after the window closed; 0 when none.
    std::uint64_t m_ending = 0;
    /// The acquisition has ended and the batch waits for its last sheets to be saved.
    bool m_saving = false;
};

/// What a feeder batch of either mode shows while it holds the page.
inline constexpr const char* kFeederJob = QT_TRANSLATE_NOOP("Vellumo", "自动输稿模式");

/// Starts a feeder batch for either feeder mode: the save format becomes JPG when it was PDF;
/// the list count at this moment is returned.
int beginFeederBatch(const FeederSaving& saving, const ScanList& list);

} // namespace vellumo
