#include "scanning/scansettings.h"

#include "platform/scanner.h"
#include "settings/settings.h"

namespace vellumo {

Status applyScanSettings(Scanner& scanner, const ScanParameters& p, bool withFrame, QString& hostState) {
    if (const Status selected = scanner.selectSource(p.entryValue); !selected)
        return selected;
    scanner.setCurrentSourceIndex(p.entryValue);
    scanner.setResolution(toInteger(p.resolutionText));
    if (withFrame) {
        const bool builtIn = p.paperChoice == 0 || p.paperChoice == 1;
        const double widthMm = builtIn ? p.paperSizes[p.paperChoice].width : toDecimal(p.customWidthText);
        const double heightMm = builtIn ? p.paperSizes[p.paperChoice].height : toDecimal(p.customHeightText);
        scanner.setFrame(0, 0, widthMm * kInchesPerMillimetre, heightMm * kInchesPerMillimetre);
    }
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
        if (result.current < 0 && !lastChosen.isEmpty() && result.entries.back().text == lastChosen)
            result.current = i;
    }
    if (result.current < 0 && !result.entries.isEmpty())
        result.current = 0;
    return result;
}

} // namespace vellumo
