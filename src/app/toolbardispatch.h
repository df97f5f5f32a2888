#pragma once

#include <QStringList>
#include <functional>

namespace vellumo {

struct MainContext;

/// The procedures behind the main toolbar; an empty one does nothing when pressed.
struct ToolbarProcedures {
    std::function<void()> plainScan;
    std::function<void()> automaticSave;
    std::function<void()> copy;
    std::function<void()> idCard;
    std::function<void()> feederBatch;
    std::function<void()> continuousIdCards;
    std::function<void()> splitWindow;
    std::function<void()> longImage;
    std::function<void(const QStringList& paths)> composePdf;
    std::function<QStringList()> tickedPaths;
};

/// Runs main toolbar button `index` (separators count as buttons).
void dispatchMainToolbar(MainContext& context, const ToolbarProcedures& procedures, int index);

/// The addresses of the four web buttons (10, 12, 13, 14), build options.
QString webPageFor(int index);

} // namespace vellumo
