/*
 * Lists printers, scanners and driverless devices by writing a shell script and the embedded
 * devcon helper into a scratch folder, starting the script detached, and polling while events are
 * dispatched until its output file opens. The output is decoded from GBK, split at its "*=*"
 * markers into three name lists, and turned into a report that also pairs multi-function devices.
 * The scratch files are removed both before and after each run.
 */
#include "scanning/devicedetection.h"

#include "platform/folders.h"
#include "platform/tr.h"
#include "settings/gbk.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/shell.h"
#include "scanning/embeddeddevcon.h"

#include <QFile>

namespace vellumo {

namespace {

const QString kScript = QStringLiteral("qorvexdev.sh");
const QString kOutput = QStringLiteral("qorvexdev.dat");
const QString kPartialOutput = QStringLiteral("qorvexdev.tmp");
const QString kDevcon = QStringLiteral("devcon");
const QString kMarker = QStringLiteral("*=*");
const QString kSeparator = QStringLiteral(" , ");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kPairEnd = QStringLiteral("   ");

// Polling runs in 1000 ms steps for at most 10 steps, so the script gets about ten seconds to
// finish.
constexpr int kStepMs = 1000;
constexpr int kMaxSteps = 10;

// Private folder (0700), files created fresh: nothing else gets to swap what we run.
bool writeNewFile(const QString& path, QByteArrayView bytes, QFileDevice::Permissions permissions) {
    // The old file is removed first because NewOnly refuses an existing path; if one reappears
    // before the open, the open fails instead of reusing it.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return false;
    // A short write or a failed flush returns false, so run reports missing output instead of
    // starting a truncated script.
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

// The script renames its finished output into place, so the output opening at all means all of it
// is there.
bool canOpen(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QString missingOutputText() {
    return Tr::tr("获取驱动信息错误,请检查是否被杀毒软件拦截");
}

} // namespace

DetectedDevices parseDetectionOutput(const QString& text) {
    DetectedDevices devices;
    // Example: "P: a\n*=*\nS: b\n*=*\nU: c" gives printers [a], scanners [b] and unknown [c]; with
    // no marker everything counts as printers, and with one marker the text after it counts as
    // scanners.
    const qsizetype first = text.indexOf(kMarker);
    if (first < 0) {
        devices.printers = detectionDeviceNames(text);
        return devices;
    }
    devices.printers = detectionDeviceNames(text.left(first));
    const qsizetype scannersStart = first + kMarker.size();
    const qsizetype second = text.indexOf(kMarker, scannersStart);
    if (second < 0) {
        devices.scanners = detectionDeviceNames(text.mid(scannersStart));
        return devices;
    }
    devices.scanners = detectionDeviceNames(text.mid(scannersStart, second - scannersStart));
    devices.unknown = detectionDeviceNames(text.mid(second + kMarker.size()));
    return devices;
}

QStringList detectionDeviceNames(const QString& part) {
    QStringList names;
    const QStringList lines = part.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Marker lines and blank lines hold no ':' and are skipped. "X : HP 1020\r" loses its CR
        // and gives "HP 1020"; "ID:x" gives "", because the character right after the colon is
        // always dropped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // A line "ID :" or "ID:" still names a device, with an empty name.
        names.append(colon + 2 <= line.size() ? line.mid(colon + 2) : QString(QLatin1String("")));
    }
    return names;
}

QString detectionReport(const DetectedDevices& devices) {
    QString report = Tr::tr("发现打印机：") + devices.printers.join(kSeparator) + kLineEnd
                     + Tr::tr("发现扫描仪：") + devices.scanners.join(kSeparator) + kLineEnd
                     + Tr::tr("未知设备(疑似驱动未安装)：") + devices.unknown.join(kSeparator) + kLineEnd;

    // A printer that is also a scanner is a multi-function device: once per equal pair.
    QString combined;
    for (const QString& printer : devices.printers)
        for (const QString& scanner : devices.scanners)
            if (printer == scanner)
                combined += printer + kPairEnd;
    if (!combined.isEmpty())
        report += Tr::tr("发现一体机：") + combined;

    // A printer whose other half shows up without a driver is most likely its scanner.
    QString driverless;
    for (const QString& unknown : devices.unknown)
        if (devices.printers.contains(unknown))
            driverless += unknown + kPairEnd;
    if (!driverless.isEmpty())
        report += kLineEnd + Tr::tr("疑似未安装驱动的一体机扫描设备：") + driverless;
    return report;
}

// Each devcon run appends with ">>" to the partial file, which run removes beforehand, and only
// the final mv makes the output name appear. Every line is ASCII, so the Latin-1 conversion loses
// nothing, and the trailing newline ends the last command.
QByteArray detectionScript() {
    const QString partial = kPartialOutput;
    QStringList lines = {
        QStringLiteral("./devcon findall =printer >>%1").arg(partial),
        QStringLiteral("echo '*=*' >>%1").arg(partial),
        QStringLiteral("./devcon findall =image >>%1").arg(partial),
        QStringLiteral("echo '*=*' >>%1").arg(partial),
        QStringLiteral("./devcon findall =unknown >>%1").arg(partial),
        QStringLiteral("mv -f %1 %2").arg(partial, kOutput),
    };
    return lines.join(QLatin1Char('\n')).toLatin1() + '\n';
}

DeviceDetection::DeviceDetection(Prompts& prompts, Pump& pump, Shell& shell)
    : m_prompts(prompts), m_pump(pump), m_shell(shell) {}

DetectedDevices DeviceDetection::run() {
    const Result<QString> scratch = scratchFolder();
    if (!scratch) {
        m_prompts.message(scratch.error(), PromptIcon::Error);
        return {};
    }
    const QString& folder = scratch.value();
    // A script that outran an earlier wait may have left its output behind; it must not pass
    // for this run's.
    removeFiles(folder);

    // When the helper cannot even be written or started, waiting ten seconds tells nobody more.
    const bool started = writeTools(folder)
                         && m_shell.startDetached(QStringLiteral("/bin/sh"), {kScript}, folder);
    m_pump.dispatch();

    DetectedDevices devices;
    // When the start failed, no wait happens; the error is shown and the report still follows,
    // with empty lists.
    if (started && waitForOutput(folder)) {
        QFile output(inFolder(folder, kOutput));
        // An output that cannot be opened here leaves the lists empty and shows no error message.
        if (output.open(QIODevice::ReadOnly))
            devices = parseDetectionOutput(gbk::decode(output.readAll()));
    } else {
        m_prompts.message(missingOutputText(), PromptIcon::Error);
    }
    m_prompts.message(detectionReport(devices), PromptIcon::Information);
    removeFiles(folder);
    return devices;
}

bool DeviceDetection::writeTools(const QString& folder) const {
    const QByteArray script = detectionScript();
    // The script is passed to /bin/sh as an argument, so it needs no execute bit; devcon is run by
    // the script as "./devcon", so it does.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return writeNewFile(inFolder(folder, kScript), script, ownerOnly)
           && writeNewFile(inFolder(folder, kDevcon), embeddedDevcon(), ownerOnly | QFileDevice::ExeOwner);
}

bool DeviceDetection::waitForOutput(const QString& folder) {
    const QString output = inFolder(folder, kOutput);
    // canOpen is checked again after the wait, so the result does not depend on what waitWhile
    // returns.
    m_pump.waitWhile([&] { return !canOpen(output); }, kStepMs, kMaxSteps);
    return canOpen(output);
}

void DeviceDetection::removeFiles(const QString& folder) {
    // The partial file is removed too, so lines left by an earlier run cannot be appended to by
    // this run's script.
    for (const QString& name : {kOutput, kPartialOutput, kScript, kDevcon})
        QFile::remove(inFolder(folder, name));
}

} // namespace vellumo
