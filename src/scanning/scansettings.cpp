/*
 * Pushes the start-time ScanParameters into the Scanner and rebuilds the list of local sources.
 */
#include "scanning/scansettings.h"

#include "platform/scanner.h"

namespace vellumo {

Status applyScanSettings(Scanner& scanner, const ScanParameters& p, bool withFrame, QString& hostState) {
    // A failed selection returns before any other setting is changed.
    if (const Status selected = scanner.selectSource(p.entryValue); !selected)
        return selected;
    scanner.setCurrentSourceIndex(p.entryValue);
    scanner.setResolution(p.resolution);
    if (withFrame)
        scanner.setFrame(0, 0, p.frameWidthMm * kInchesPerMillimetre, p.frameHeightMm * kInchesPerMillimetre);
    scanner.setPixelType(p.pixelType);
    if (withFrame)
        hostState = QStringLiteral("3");
    return {};
}

DeviceRefresh refreshLocalDevices(Scanner& scanner, const QString& lastChosen) {
    DeviceRefresh result;
    result.status = scanner.refreshSources();
    if (!result.status)
        return result;
    for (int i = 0; i < scanner.sourceCount(); ++i) {
        scanner.setCurrentSourceIndex(i);
        result.entries.push_back({scanner.currentSourceName(), i});
        // Only the first source whose name equals lastChosen is chosen; a later duplicate is not.
        if (result.current < 0 && !lastChosen.isEmpty() && result.entries.back().text == lastChosen)
            result.current = i;
    }
    // With no name match the first entry becomes current; with no sources current stays -1.
    if (result.current < 0 && !result.entries.isEmpty())
        result.current = 0;
    return result;
}

} // namespace vellumo
