#pragma once

#include "platform/result.h"

#include <QString>
#include <QVector>

namespace vellumo {

class Scanner;

/// What the scan controls say when an acquisition starts.
struct ScanParameters {
    int entryValue = -1;         ///< device-list entry value: a local source index below 100
    int resolution = 0;          ///< dots per inch; 0 keeps the device's own
    double frameWidthMm = 210;   ///< scan area from the glass's top-left corner
    double frameHeightMm = 297;
    int pixelType = 2;           ///< 0 black and white, 1 grey, 2 colour

    /// A scanner shared by another machine.
    bool remote() const { return entryValue >= 100; }
};

inline constexpr double kInchesPerMillimetre = 0.0393701;

/// Hands source, resolution, (optionally) frame and pixel type to the scanner; with a frame the
/// host state becomes "3" (a local scan is under way).
Status applyScanSettings(Scanner& scanner, const ScanParameters& parameters, bool withFrame, QString& hostState);

/// One entry of the device list.
struct DeviceEntry {
    QString text;
    int value = 0;
};

/// The local sources after a refresh and the entry to make current: the one named like the
/// last chosen device, else the first; -1 when there is none. A scanner facility that could not
/// list its devices leaves the entries empty and says why in `status`.
struct DeviceRefresh {
    QVector<DeviceEntry> entries;
    int current = -1;
    Status status;
};
DeviceRefresh refreshLocalDevices(Scanner& scanner, const QString& lastChosen);

} // namespace vellumo
