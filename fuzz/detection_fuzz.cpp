// Reads arbitrary bytes as a detection output. Every name must be one line; writing the
// lists back in the helper's form and reading them again must give the same lists.
#include "settings/gbk.h"
#include "scanning/devicedetection.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QString render(const QStringList& names) {
    QString text;
    for (const QString& name : names)
        text += QStringLiteral("ID : ") + name + QStringLiteral("\r\n");
    return text;
}

bool renderable(const QStringList& names) {
    for (const QString& name : names)
        if (name.contains(QStringLiteral("*=*")))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = vellumo::gbk::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const vellumo::DetectedDevices devices = vellumo::parseDetectionOutput(text);

    for (const QStringList* list : {&devices.printers, &devices.scanners, &devices.unknown})
        for (const QString& name : *list)
            require(!name.contains(QLatin1Char('\n')));
    require(devices.printers.size() + devices.scanners.size() + devices.unknown.size()
            <= text.count(QLatin1Char(':')));

    const QString report = vellumo::detectionReport(devices);
    require(report.startsWith(QStringLiteral("发现打印机：")));

    // Only the last part may hold a marker inside a name (a third marker is not a split).
    require(renderable(devices.printers) && renderable(devices.scanners));
    if (renderable(devices.unknown)) {
        const QString again = render(devices.printers) + QStringLiteral("*=*\r\n") + render(devices.scanners)
                              + QStringLiteral("*=*\r\n") + render(devices.unknown);
        require(vellumo::parseDetectionOutput(again) == devices);
    }
    return 0;
}
