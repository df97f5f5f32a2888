#pragma once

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
    /// Returns once every sheet handed to saving is written and listed.
    std::function<void()> waitForSheets;
};

/// Feeder mode 1: every sheet of the document feeder is saved on its own (the pipeline saves
/// a page of a feeder batch as it is drawn) and listed; "合成PDF" then joins the pictures
/// listed since the batch started into one PDF.
class FeederBatch {
public:
    struct Collaborators {
        ImagePipeline& pipeline;
        Scanner& scanner;
        Prompts& prompts;
        Pump& pump;
        PageDocument& document;
        ScanList& list;
        Settings& settings;
        const Clock& clock;
        const NamingState& naming;
        QString programDirectory;
        std::function<FeederControls()> controls;
        FeederSaving saving;
    };

    explicit FeederBatch(Collaborators collaborators);

    /// Marks the list, makes the sheets' format JPG when it was PDF and starts taking sheets;
    /// true when the feeder started. Call finish() afterwards either way.
    bool start();
    /// The prompt window was closed: a feeder still taking sheets is stopped, the sheets it had
    /// read are saved, and the batch flags are cleared.
    void finish();
    /// "合成PDF": the pictures listed since the batch began, in list order, as one PDF in the
    /// save folder; its path, or nothing after saying why not.
    std::optional<QString> composePdf();

    /// The number of list entries when the batch started.
    int mark() const { return m_mark; }

private:
    Collaborators m_c;
    int m_mark = 0;
};

/// Starts a feeder batch for either feeder mode: the quiet batch and feeder batch flags are
/// set, the save format becomes JPG when it was PDF; the list count at this moment is returned.
int beginFeederBatch(ModeFlags& flags, const FeederSaving& saving, const ScanList& list);
/// Ends it: waits (a few seconds at most) for the scanner to hand over the sheets it had read
/// and for them to be saved, then clears both flags.
void endFeederBatch(ModeFlags& flags, Scanner& scanner, Pump& pump, const FeederSaving& saving);

} // namespace vellumo
