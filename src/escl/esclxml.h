#pragma once

#include "platform/result.h"
#include "platform/scanner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vellumo {

inline constexpr char kEsclNamespace[] = "http://schemas.hp.com/imaging/escl/2011/05/03";
inline constexpr char kPwgNamespace[] = "http://www.pwg.org/schemas/2010/12/sm";

/// What a client asked for in its ScanSettings document.
struct EsclScanSettings {
    bool feeder = false;
    int pixelType = 2;       ///< 0 black and white, 1 grey, 2 colour
    int resolution = 300;
    /// The region from the glass's top-left corner, in 1/300 inch; 0 takes the whole glass.
    int width = 0;
    int height = 0;
    QByteArray format = "image/jpeg";
};

/// Reads a ScanSettings document: the root and the elements read must be in the eSCL or PWG
/// namespace; elements it does not know are skipped. Fails (the server answers 400) on
/// malformed XML, a wrong root, an unknown input source, colour mode or format, a region that
/// does not start at the corner, and numbers outside 1 … 100000.
Result<EsclScanSettings> readScanSettings(const QByteArray& xml);

/// The scanner as the capabilities document describes it.
struct EsclDevice {
    QString makeAndModel;
    QString uuid; ///< without braces
    ScannerCapabilities capabilities;
};
QByteArray capabilitiesXml(const EsclDevice& device);

/// One job as the status document lists it.
struct EsclJobInfo {
    QString uuid;
    enum class State { Processing, Completed, Canceled, Aborted } state = State::Processing;
    int imagesCompleted = 0;
    int imagesToTransfer = 0;
};
struct EsclStatus {
    bool busy = false;
    /// Only for a scanner with a feeder: whether it holds paper, as far as this machine knows.
    std::optional<bool> feederLoaded;
    QList<EsclJobInfo> jobs;
};
QByteArray statusXml(const EsclStatus& status);

/// Where a job lives on the server: "/eSCL/ScanJobs/<uuid>".
QByteArray jobPath(const QString& uuid);

} // namespace vellumo
