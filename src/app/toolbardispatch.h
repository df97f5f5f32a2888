#pragma once

#include "app/maintoolbar.h"

#include <QStringList>
#include <functional>

namespace vellumo {

class DevicePanel;
class MainMenuBar;
class PageDocument;
class Prompts;
class SavePanel;
class Shell;

/// The procedures behind the main toolbar; an empty one does nothing when pressed. A scan
/// procedure says whether its acquisition started.
struct ToolbarProcedures {
    /// With the automatic save ("扫描后自动保存") or without.
    std::function<bool(bool autoSave)> plainScan;
    std::function<bool()> copy;
    std::function<void()> idCard;
    std::function<void()> feederBatch;
    std::function<void()> continuousIdCards;
    std::function<void()> splitWindow;
    std::function<void()> longImage;
    std::function<void(const QStringList& paths)> composePdf;
    std::function<QStringList()> tickedPaths;
};

/// Runs the main toolbar's buttons: those that need no scanner at once, the others only with a
/// device chosen and while no job holds the page.
class ToolbarDispatch {
public:
    struct Sources {
        Prompts& prompts;
        Shell& shell;
        PageDocument& document;
        const DevicePanel& devices;
        const SavePanel& savePanel;
        const MainMenuBar& menus;
        const MainToolbar& toolbar;
    };

    explicit ToolbarDispatch(Sources sources) : m_s(sources) {}

    ToolbarProcedures& procedures() { return m_procedures; }
    void press(MainButton button);

    /// The addresses of the four web buttons, build options.
    static QString webPageFor(MainButton button);

private:
    bool pressWithoutScanner(MainButton button);
    void compose();

    Sources m_s;
    ToolbarProcedures m_procedures;
};

} // namespace vellumo
