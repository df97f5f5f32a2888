/*
 * Parses a client's eSCL ScanSettings document into EsclScanSettings, and writes the
 * ScannerCapabilities and ScannerStatus documents. Reading walks the elements with
 * QXmlStreamReader and skips those outside the eSCL and PWG namespaces and those it does not know.
 * It fails on the first value it cannot honour. Writing goes through startDocument, which declares
 * both namespace prefixes, opens the root and writes the version; the caller closes the document
 * with writeEndDocument.
 */
#include "escl/esclxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>

namespace vellumo {

namespace {

// Any number above this or below 0 is rejected.
constexpr int kMaxNumber = 100000;
const QString kEscl = QString::fromLatin1(kEsclNamespace);
const QString kPwg = QString::fromLatin1(kPwgNamespace);

bool ours(const QXmlStreamReader& xml) {
    // An element of either namespace is read; all others are skipped by the callers.
    return xml.namespaceUri() == kEscl || xml.namespaceUri() == kPwg;
}

Result<int> number(QXmlStreamReader& xml) {
    bool ok = false;
    // Surrounding whitespace is trimmed, so " 300 " gives 300, while "-1", "abc" and "100001"
    // fail.
    const int value = xml.readElementText().trimmed().toInt(&ok);
    if (!ok || value < 0 || value > kMaxNumber)
        return Result<int>::failure(QStringLiteral("number out of range"));
    return value;
}

// Reads one ScanRegion: Width and Height set the size, and offsets are accepted only as 0.
Status readRegion(QXmlStreamReader& xml, EsclScanSettings& settings) {
    while (xml.readNextStartElement()) {
        if (!ours(xml)) {
            xml.skipCurrentElement();
            continue;
        }
        const QStringView name = xml.name();
        if (name == u"ContentRegionUnits") {
            // endsWith also admits a value written with a prefix before ThreeHundredthsOfInches.
            if (!xml.readElementText().trimmed().endsWith(QStringLiteral("ThreeHundredthsOfInches")))
                return Status::failure(QStringLiteral("unknown region units"));
            // readElementText already consumed the element, so no skip is needed.
            continue;
        }
        if (name != u"Width" && name != u"Height" && name != u"XOffset" && name != u"YOffset") {
            xml.skipCurrentElement();
            continue;
        }
        const Result<int> value = number(xml);
        if (!value)
            return Status::failure(value.error());
        if (name == u"Width")
            settings.width = *value;
        else if (name == u"Height")
            settings.height = *value;
        else if (*value != 0)
            return Status::failure(QStringLiteral("a region must start at the corner"));
    }
    return {};
}

Status readRegions(QXmlStreamReader& xml, EsclScanSettings& settings) {
    while (xml.readNextStartElement()) {
        // With several regions each one overwrites the size, so the last one wins.
        if (ours(xml) && xml.name() == u"ScanRegion") {
            if (const Status region = readRegion(xml, settings); !region)
                return region;
        } else {
            xml.skipCurrentElement();
        }
    }
    return {};
}

// readElementText and skipCurrentElement both leave the reader past the element, so the caller's
// loop goes on with the next sibling.
Status readElement(QXmlStreamReader& xml, EsclScanSettings& settings) {
    const QStringView name = xml.name();
    if (name == u"ScanRegions")
        return readRegions(xml, settings);
    if (name == u"InputSource") {
        const QString source = xml.readElementText().trimmed();
        if (source != u"Platen" && source != u"Feeder")
            return Status::failure(QStringLiteral("unknown input source"));
        settings.feeder = source == u"Feeder";
        return {};
    }
    if (name == u"ColorMode") {
        static const QStringList modes = {QStringLiteral("BlackAndWhite1"), QStringLiteral("Grayscale8"),
                                          QStringLiteral("RGB24")};
        // The pixel type is the index in this list: BlackAndWhite1 0, Grayscale8 1, RGB24 2. An
        // unknown mode gives -1, which fails.
        settings.pixelType = int(modes.indexOf(xml.readElementText().trimmed()));
        return settings.pixelType < 0 ? Status::failure(QStringLiteral("unknown colour mode")) : Status{};
    }
    // X and Y share one resolution, so the later element wins if they differ. A resolution of zero
    // is refused.
    if (name == u"XResolution" || name == u"YResolution") {
        const Result<int> value = number(xml);
        if (!value || *value == 0)
            return Status::failure(QStringLiteral("bad resolution"));
        settings.resolution = *value;
        return {};
    }
    // Both the PWG and the eSCL format elements are read, and the later one wins.
    if (name == u"DocumentFormat" || name == u"DocumentFormatExt") {
        const QByteArray format = xml.readElementText().trimmed().toLatin1();
        if (format != "image/jpeg" && format != "application/pdf")
            return Status::failure(QStringLiteral("unsupported format"));
        settings.format = format;
        return {};
    }
    xml.skipCurrentElement();
    return {};
}

// Each resolution is written as one DiscreteResolution with equal X and Y.
void writeResolutions(QXmlStreamWriter& xml, const QList<int>& resolutions) {
    xml.writeStartElement(kEscl, QStringLiteral("SupportedResolutions"));
    xml.writeStartElement(kEscl, QStringLiteral("DiscreteResolutions"));
    for (int dpi : resolutions) {
        xml.writeStartElement(kEscl, QStringLiteral("DiscreteResolution"));
        xml.writeTextElement(kEscl, QStringLiteral("XResolution"), QString::number(dpi));
        xml.writeTextElement(kEscl, QStringLiteral("YResolution"), QString::number(dpi));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

int inThreeHundredths(double mm, int fallback) {
    // Rounds millimetres to three-hundredths of an inch, so 215.9 mm gives 2550. A size of 0 or
    // less gives the fallback.
    return mm > 0 ? int(mm / 25.4 * 300 + 0.5) : fallback;
}

void writeInputCaps(QXmlStreamWriter& xml, const QString& element, const ScannerCapabilities& caps) {
    xml.writeStartElement(kEscl, element);
    xml.writeTextElement(kEscl, QStringLiteral("MinWidth"), QStringLiteral("16"));
    // When the scanner reports no size, these fixed fallbacks are advertised.
    xml.writeTextElement(kEscl, QStringLiteral("MaxWidth"), QString::number(inThreeHundredths(caps.widthMm, 2550)));
    xml.writeTextElement(kEscl, QStringLiteral("MinHeight"), QStringLiteral("16"));
    xml.writeTextElement(kEscl, QStringLiteral("MaxHeight"), QString::number(inThreeHundredths(caps.heightMm, 3508)));
    xml.writeTextElement(kEscl, QStringLiteral("MaxScanRegions"), QStringLiteral("1"));
    xml.writeStartElement(kEscl, QStringLiteral("SettingProfiles"));
    xml.writeStartElement(kEscl, QStringLiteral("SettingProfile"));
    xml.writeStartElement(kEscl, QStringLiteral("ColorModes"));
    for (const char* mode : {"BlackAndWhite1", "Grayscale8", "RGB24"})
        xml.writeTextElement(kEscl, QStringLiteral("ColorMode"), QString::fromLatin1(mode));
    xml.writeEndElement();
    xml.writeStartElement(kEscl, QStringLiteral("DocumentFormats"));
    for (const char* format : {"image/jpeg", "application/pdf"}) {
        // Each format appears under both element names, matching what readElement accepts.
        xml.writeTextElement(kPwg, QStringLiteral("DocumentFormat"), QString::fromLatin1(format));
        xml.writeTextElement(kEscl, QStringLiteral("DocumentFormatExt"), QString::fromLatin1(format));
    }
    xml.writeEndElement();
    // A scanner that reports no resolutions is advertised at 300 only.
    writeResolutions(xml, caps.resolutions.isEmpty() ? QList<int>{300} : caps.resolutions);
    xml.writeStartElement(kEscl, QStringLiteral("ColorSpaces"));
    xml.writeTextElement(kEscl, QStringLiteral("ColorSpace"), QStringLiteral("sRGB"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kEscl, QStringLiteral("SupportedIntents"));
    for (const char* intent : {"Document", "TextAndGraphic", "Photo", "Preview"})
        xml.writeTextElement(kEscl, QStringLiteral("Intent"), QString::fromLatin1(intent));
    xml.writeEndElement();
    // The maximum optical resolution is taken from the last listed resolution.
    const int most = caps.resolutions.isEmpty() ? 300 : caps.resolutions.last();
    xml.writeTextElement(kEscl, QStringLiteral("MaxOpticalXResolution"), QString::number(most));
    xml.writeTextElement(kEscl, QStringLiteral("MaxOpticalYResolution"), QString::number(most));
    xml.writeEndElement();
}

std::unique_ptr<QXmlStreamWriter> startDocument(QByteArray& out, const QString& root) {
    // The writer fills out as it goes, and out is complete only after the caller's
    // writeEndDocument.
    auto xml = std::make_unique<QXmlStreamWriter>(&out);
    xml->writeStartDocument();
    xml->writeNamespace(kEscl, QStringLiteral("scan"));
    xml->writeNamespace(kPwg, QStringLiteral("pwg"));
    xml->writeStartElement(kEscl, root);
    xml->writeTextElement(kPwg, QStringLiteral("Version"), QStringLiteral("2.63"));
    return xml;
}

} // namespace

Result<EsclScanSettings> readScanSettings(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    // Only a root ScanSettings element in the eSCL namespace is accepted. Fields absent from the
    // document keep their EsclScanSettings defaults.
    if (!xml.readNextStartElement() || xml.namespaceUri() != kEscl || xml.name() != u"ScanSettings")
        return Result<EsclScanSettings>::failure(QStringLiteral("not a ScanSettings document"));
    EsclScanSettings settings;
    while (xml.readNextStartElement()) {
        if (!ours(xml)) {
            xml.skipCurrentElement();
            continue;
        }
        if (const Status read = readElement(xml, settings); !read)
            return Result<EsclScanSettings>::failure(read.error());
    }
    // Whatever follows the root must still be well formed.
    while (!xml.atEnd())
        xml.readNext();
    // Catches malformed XML anywhere, including inside elements already handled.
    if (xml.hasError())
        return Result<EsclScanSettings>::failure(xml.errorString());
    return settings;
}

QByteArray capabilitiesXml(const EsclDevice& device) {
    QByteArray out;
    const auto xml = startDocument(out, QStringLiteral("ScannerCapabilities"));
    xml->writeTextElement(kPwg, QStringLiteral("MakeAndModel"), device.makeAndModel);
    // The serial number is the first 8 characters of the UUID.
    xml->writeTextElement(kPwg, QStringLiteral("SerialNumber"), device.uuid.left(8));
    xml->writeTextElement(kEscl, QStringLiteral("UUID"), device.uuid);
    xml->writeStartElement(kEscl, QStringLiteral("Platen"));
    writeInputCaps(*xml, QStringLiteral("PlatenInputCaps"), device.capabilities);
    xml->writeEndElement();
    // The Adf section appears only for a feeder device, and it repeats the platen's caps.
    if (device.capabilities.feeder) {
        xml->writeStartElement(kEscl, QStringLiteral("Adf"));
        writeInputCaps(*xml, QStringLiteral("AdfSimplexInputCaps"), device.capabilities);
        xml->writeTextElement(kEscl, QStringLiteral("FeederCapacity"), QStringLiteral("50"));
        xml->writeEndElement();
    }
    xml->writeEndDocument();
    return out;
}

QByteArray statusXml(const EsclStatus& status) {
    // int(job.state) indexes this array, so its order has to follow the enum's.
    static const char* const states[] = {"Processing", "Completed", "Canceled", "Aborted"};
    QByteArray out;
    const auto xml = startDocument(out, QStringLiteral("ScannerStatus"));
    xml->writeTextElement(kPwg, QStringLiteral("State"), status.busy ? QStringLiteral("Processing") : QStringLiteral("Idle"));
    // AdfState is written only when a feeder state is known.
    if (status.feederLoaded)
        xml->writeTextElement(kEscl, QStringLiteral("AdfState"),
                              *status.feederLoaded ? QStringLiteral("ScannerAdfLoaded") : QStringLiteral("ScannerAdfEmpty"));
    xml->writeStartElement(kEscl, QStringLiteral("Jobs"));
    for (const EsclJobInfo& job : status.jobs) {
        xml->writeStartElement(kEscl, QStringLiteral("JobInfo"));
        xml->writeTextElement(kPwg, QStringLiteral("JobUri"), QString::fromLatin1(jobPath(job.uuid)));
        xml->writeTextElement(kPwg, QStringLiteral("JobUuid"), job.uuid);
        xml->writeTextElement(kPwg, QStringLiteral("ImagesCompleted"), QString::number(job.imagesCompleted));
        xml->writeTextElement(kPwg, QStringLiteral("ImagesToTransfer"), QString::number(job.imagesToTransfer));
        xml->writeTextElement(kPwg, QStringLiteral("JobState"), QString::fromLatin1(states[int(job.state)]));
        xml->writeEndElement();
    }
    xml->writeEndElement();
    xml->writeEndDocument();
    return out;
}

QByteArray jobPath(const QString& uuid) {
    // jobTarget parses this same path back into the uuid.
    return "/eSCL/ScanJobs/" + uuid.toLatin1();
}

} // namespace vellumo
