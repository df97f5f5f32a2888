#pragma once

#include "scanning/imagepipeline.h"

#include <functional>
#include <optional>

namespace vellumo {

/// What button 2 does with a finished two-sided card.
enum class IdCardUse { Copy, Scan };

/// The controls the ID-card procedures read when they run.
struct IdCardControls {
    ScanParameters parameters;
    bool showScannerDialog = false; ///< "提示界面", for the first side only
    bool overlay = false;
    IdCardUse use = IdCardUse::Copy;
    bool copyAutoSave = false;      ///< "证件复印自动保存"
    bool scanAutoSave = false;      ///< "证件扫描自动保存"
};

/// ID cards scanned one side at a time on the flatbed and laid over each other with white as
/// transparent: the two-sided card of button 2 (printed and/or saved) and the continuous cards
/// of button 5 (saved card after card until the user says stop).
class IdCard {
public:
    struct Collaborators {
        ImagePipeline& pipeline;
        Scanner& scanner;
        Prompts& prompts;
        Pump& pump;
        Printer& printer;
        PageDocument& document;
        std::function<IdCardControls()> controls;
        std::function<void()> automaticSave;
        /// The progress panel: shown or hidden, and its label.
        std::function<void(bool shown)> showProgress;
        std::function<void(const QString& text)> progressText;
        /// The main window, disabled while a continuous card is captured.
        std::function<void(bool enabled)> enableWindow;
    };

    explicit IdCard(Collaborators collaborators);

    /// Button 2: scans side one; the pipeline then calls secondSide() from its image event.
    bool twoSided();
    /// Inside side one's image event: asks for side two, scans it and prints and/or saves the
    /// card. A local side two is drawn by its own image event; a side from a shared scanner
    /// (`received`) is laid over side one here, from the file its transfer wrote.
    void secondSide(bool received);
    /// Button 5: card after card, each saved, until "是否继续扫描" is cancelled.
    void continuous();

private:
    bool requestSideTwo(const IdCardControls& controls, bool received);
    bool waitForSideTwo(std::optional<std::uint64_t> acquisition);
    bool layReceivedSideTwo(const QImage& sideOne);
    void finishCard(const IdCardControls& controls, bool received);
    void captureTwoSides();
    bool capture(const ScanParameters& parameters, int& stepsUsed);
    void drawSideTwo(QImage side);
    void setProgress(bool shown);

    Collaborators m_c;
    bool m_continuousRunning = false;
};

} // namespace vellumo
