#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vellumo {

class Prompts;
class Pump;
class Shell;

/// The device names of the detection output's three parts, each in file order.
struct DetectedDevices {
    QStringList printers;
    QStringList scanners;
    QStringList unknown; ///< devices without a driver
    bool operator==(const DetectedDevices&) const = default;
};

/// Splits the output at its "*=*" markers (printers, scanners, the rest) and names the devices.
DetectedDevices parseDetectionOutput(const QString& text);
/// Every line holding ':' names a device: the text from two characters after the first ':'
/// (past the colon and its space) to the line end. CR LF and LF-only lines both read.
QStringList detectionDeviceNames(const QString& part);
/// The text shown to the user, multi-function devices included.
QString detectionReport(const DetectedDevices& devices);
/// The shell script that runs devcon three times; it writes its output under a temporary
/// name and renames it when done, so whoever sees "qorvexdev.dat" sees all of it.
QByteArray detectionScript();

/// Lists printers, scanners and driverless devices with the devcon helper and shows the report.
class DeviceDetection {
public:
    DeviceDetection(Prompts& prompts, Pump& pump, Shell& shell);

    /// Runs the whole detection, blocking while it dispatches events for up to 10 one-second
    /// steps. Returns what the report showed (empty lists when the output never came, or when
    /// the scratch folder was refused, in which case no report is shown).
    DetectedDevices run();

private:
    bool writeTools(const QString& folder) const;
    bool waitForOutput(const QString& folder);
    static void removeFiles(const QString& folder);

    Prompts& m_prompts;
    Pump& m_pump;
    Shell& m_shell;
};

} // namespace vellumo
