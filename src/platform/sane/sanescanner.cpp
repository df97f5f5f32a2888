/*
 * Drives one SANE device as a Scanner. It lists local devices under unique display names, keeps
 * one open handle, pushes mode, resolution, source and frame settings before each scan, and runs
 * the scan itself on a SaneAcquisition. m_busy is set in startAcquisition and cleared in
 * finishAcquisition or on an early return there; refreshSources, selectSource and startAcquisition
 * refuse to run while it is set. Page and end callbacks arrive on the reading thread and are
 * posted back to this object's thread as signals. Cancelling goes in stages through timers tagged
 * with the acquisition number: a stop request, then sane_cancel after interruptDelay, then
 * abandoning the thread once m_stopTimeout runs out; the destructor runs the same stages while
 * blocking.
 */
#include "platform/sane/sanescanner.h"

#include "platform/sane/saneacquisition.h"
#include "platform/sane/sanesession.h"
#include "platform/sane/sanestatus.h"
#include "platform/tr.h"

#include <QHash>
#include <QTimer>
#include <algorithm>

#include <sane/sane.h>
#include <sane/saneopts.h>

namespace vellumo {

namespace {

// Frame edges are held in inches and converted for options measured in millimetres.
constexpr double kMmPerInch = 25.4;

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// Case-insensitive substring test, so "ADF Duplex" and "Automatic Document Feeder" both count as
// feeder sources.
bool isFeederSource(const QString& source) { return containsAny(source, {"ADF", "Feeder"}); }

// The device's own word for the wanted mode: an exact name first, then a close one.
QString findMode(const QStringList& modes, std::initializer_list<const char*> exact,
                 std::initializer_list<const char*> near) {
    // The exact pass runs first, so with modes {"True Gray", "Gray"} the result is "Gray" and not
    // the first near match; the result is empty when neither pass matches.
    for (const char* e : exact)
        for (const QString& m : modes)
            if (m.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
                return m;
    for (const QString& m : modes)
        if (containsAny(m, near))
            return m;
    return {};
}

} // namespace

// A null handle is ignored.
void SaneScanner::HandleCloser::operator()(void* handle) const {
    if (handle)
        sane_close(handle);
}

SaneScanner::SaneScanner(OptionsDialog dialog, QObject* parent) : Scanner(parent), m_dialog(std::move(dialog)) {}

SaneScanner::~SaneScanner() {
    // stopNow may block for up to m_stopTimeout.
    if (m_acquisition)
        stopNow();
    // Destroying the acquisition joins its thread, which by now has ended or been abandoned,
    // before the handle is closed.
    m_acquisition.reset();
    m_handle.reset();  // before the session may end
}

// Builds "vendor model" from the trimmed fields and falls back to the SANE device name when both
// fields are empty. A base name used more than once gets the device name appended, so two devices
// both shown as "V M" become "V M (x:1)" and "V M (x:2)". Slashes become dashes.
QStringList SaneScanner::displayNames(const std::vector<SaneDeviceInfo>& devices) {
    QStringList base;
    QHash<QString, int> uses;
    for (const SaneDeviceInfo& d : devices) {
        QString name = (d.vendor.trimmed() + QLatin1Char(' ') + d.model.trimmed()).trimmed();
        if (name.isEmpty())
            name = d.name;
        base.append(name);
        ++uses[name];
    }
    QStringList out;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        QString name = base[qsizetype(i)];
        if (uses.value(name) > 1)
            name += QStringLiteral(" (%1)").arg(devices[i].name);
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
        // Still shared only when the device names themselves clash after the replacement.
        QString unique = name;
        // Counts up from #2 until the name is not yet in the output list.
        for (int n = 2; out.contains(unique); ++n)
            unique = QStringLiteral("%1 #%2").arg(name).arg(n);
        out.append(unique);
    }
    return out;
}

// Closes any open handle and rebuilds the device list. The session is opened once and then kept.
// The current index survives a refresh but is clamped to the new list: with 3 devices, 5 becomes 2
// and -1 becomes 0.
Status SaneScanner::refreshSources() {
    if (m_busy)
        return Status::failure(saneStatusMessage(SANE_STATUS_DEVICE_BUSY));
    m_handle.reset();
    m_openIndex = -1;
    m_devices.clear();
    m_names.clear();
    if (!m_session) {
        auto session = SaneSession::open();
        if (!session) {
            m_current = -1;
            return Status::failure(session.error());
        }
        m_session = *session;
    }
    const SANE_Device** list = nullptr;
    // Local devices only: the network backends would otherwise be asked to probe.
    const SANE_Status status = sane_get_devices(&list, SANE_TRUE);
    if (status != SANE_STATUS_GOOD) {
        m_current = -1;
        return Status::failure(Tr::tr("无法列出扫描仪：%1").arg(saneStatusMessage(status)));
    }
    // The SANE list ends at a null entry; null name, vendor and model fields become empty strings.
    for (const SANE_Device** d = list; d && *d; ++d)
        m_devices.push_back({QString::fromUtf8((*d)->name ? (*d)->name : ""),
                             QString::fromUtf8((*d)->vendor ? (*d)->vendor : ""),
                             QString::fromUtf8((*d)->model ? (*d)->model : "")});
    m_names = displayNames(m_devices);
    m_current = m_names.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_names.size()) - 1);
    return {};
}

// An index outside the list is ignored; this only selects a device and does not open it.
void SaneScanner::setCurrentSourceIndex(int index) {
    if (index >= 0 && index < sourceCount())
        m_current = index;
}

QString SaneScanner::currentSourceName() const {
    return m_current >= 0 && m_current < sourceCount() ? m_names[m_current] : QString();
}

// The selection is recorded before the device is opened, so it stays even when the open fails. An
// already open handle for the same index is reused; any other open handle is closed first.
Status SaneScanner::selectSource(int index) {
    if (index < 0 || index >= sourceCount())
        return Status::failure(Tr::tr("扫描仪编号 %1 无效，请先刷新设备列表 (no such source)").arg(index));
    if (m_busy)
        return Status::failure(saneStatusMessage(SANE_STATUS_DEVICE_BUSY));
    m_current = index;
    if (m_handle && m_openIndex == index)
        return {};
    m_handle.reset();
    m_openIndex = -1;
    SANE_Handle handle = nullptr;
    // The device is opened by its SANE device name, not by its display name.
    const SANE_Status status = sane_open(m_devices[std::size_t(index)].name.toUtf8().constData(), &handle);
    // Busy and access-denied results keep their own message; any other failure is reported as a
    // device that could not be found.
    if (status != SANE_STATUS_GOOD || !handle) {
        if (status == SANE_STATUS_DEVICE_BUSY || status == SANE_STATUS_ACCESS_DENIED)
            return Status::failure(saneStatusMessage(status));
        return Status::failure(Tr::tr("找不到扫描仪“%1”，设备可能已断开 (device not found: %2)")
                                   .arg(m_names[index], QString::fromUtf8(sane_strstatus(status))));
    }
    m_handle.reset(handle);
    m_openIndex = index;
    return {};
}

// Values are in inches. The frame is only stored here and is written to the device by applyFrame
// on the next scan.
void SaneScanner::setFrame(double left, double top, double width, double height) {
    m_frame = std::array<double, 4>{left, top, width, height};
}

// Pixel type 0 asks for line art, 1 for gray and any other value for colour. Without a pixel type,
// or when no offered mode matches, the device keeps its current mode. Only a failed mode write is
// returned as an error.
Status SaneScanner::applyMode(SaneOptions& options) {
    if (!m_pixelType)
        return {};
    const auto mode = options.find(QStringLiteral(SANE_NAME_SCAN_MODE));
    if (!mode || !mode->editable() || mode->constraint != ScannerOption::Constraint::StringList)
        return {};  // a device with one fixed mode scans in it
    const QStringList& modes = mode->strings;
    const QString gray = findMode(modes, {"Gray", "Grey", "Grayscale", "Greyscale"}, {"gray", "grey"});
    QString wanted;
    // Gray and colour ask for 8 bits per sample.
    int depth = 8;
    switch (*m_pixelType) {
    case 0:
        wanted = findMode(modes, {"Lineart", "Binary", "Black & White", "Black and White"}, {"lineart", "binary"});
        if (wanted.isEmpty()) {
            // Devices without a line-art mode (the test backend) give black and white as 1-bit gray.
            wanted = gray;
            depth = 1;
        } else {
            depth = 0;  // line-art modes fix their own depth
        }
        break;
    case 1: wanted = gray; break;
    default: wanted = findMode(modes, {"Color", "Colour"}, {"color", "colour"}); break;
    }
    if (wanted.isEmpty())
        return {};
    if (const auto set = options.set(QStringLiteral(SANE_NAME_SCAN_MODE), wanted); !set)
        return Status::failure(set.error());
    // The depth stays from an earlier scan unless set back, so a gray scan after a line-art
    // scan would otherwise still be 1-bit.
    const auto depthOption = options.find(QStringLiteral(SANE_NAME_BIT_DEPTH));
    // The depth is written only when it is positive and allowed; for example, a word list {1, 8,
    // 16} accepts 8. A failed depth write is ignored.
    if (depth > 0 && depthOption && depthOption->editable()
        && (depthOption->constraint != ScannerOption::Constraint::WordList || depthOption->words.contains(depth)))
        options.set(QStringLiteral(SANE_NAME_BIT_DEPTH), depth);
    return {};
}

void SaneScanner::applyFrame(SaneOptions& options) {
    if (!m_frame)
        return;
    const auto [left, top, width, height] = *m_frame;
    double dpi = 0;
    // The single resolution is tried first and the x resolution second; the first readable value
    // fills dpi.
    for (const char* name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION})
        if (const auto v = options.value(QString::fromLatin1(name)); v && dpi <= 0)
            dpi = v->toDouble();
    const struct {
        const char* name;
        double inches;
    } edges[] = {{SANE_NAME_SCAN_TL_X, left}, {SANE_NAME_SCAN_TL_Y, top},
                 {SANE_NAME_SCAN_BR_X, left + width}, {SANE_NAME_SCAN_BR_Y, top + height}};
    for (const auto& edge : edges) {
        const QString name = QString::fromLatin1(edge.name);
        const auto option = options.find(name);
        if (!option || !option->editable() || !option->numeric())
            continue;
        // Pixel-unit edges use inches times dpi, so 1 inch at 300 dpi is 300; every other unit
        // gets millimetres, so 1 inch is 25.4.
        const double value = option->unit == ScannerOption::Unit::Pixel && dpi > 0 ? edge.inches * dpi
                                                                                   : edge.inches * kMmPerInch;
        // set() clamps to the device's range: a frame larger than the glass scans the whole glass.
        options.set(name, value);
    }
}

// Applies settings in the order mode, resolution, source, frame, so the frame can use the
// resolution already in force. Failures in the first three abort the scan; frame writes that fail
// are ignored.
Status SaneScanner::applySettings(SaneOptions& options, bool feeder, bool& feederSelected) {
    if (const Status mode = applyMode(options); !mode)
        return mode;
    if (m_dpi > 0) {
        const auto single = options.find(QStringLiteral(SANE_NAME_SCAN_RESOLUTION));
        // A device without an editable single resolution gets separate x and y resolutions.
        const QStringList names = single && single->editable()
                                      ? QStringList{QStringLiteral(SANE_NAME_SCAN_RESOLUTION)}
                                      : QStringList{QStringLiteral(SANE_NAME_SCAN_X_RESOLUTION),
                                                    QStringLiteral(SANE_NAME_SCAN_Y_RESOLUTION)};
        for (const QString& name : names)
            if (const auto o = options.find(name); o && o->editable())
                if (const auto set = options.set(name, m_dpi); !set)
                    return Status::failure(set.error());
    }
    feederSelected = false;
    const auto source = options.find(QStringLiteral(SANE_NAME_SCAN_SOURCE));
    if (source && source->editable() && source->constraint == ScannerOption::Constraint::StringList) {
        QString wanted;
        // Takes the first source whose feeder test matches the request, and for a flatbed request
        // skips transparency and film sources. With {"Flatbed", "Transparency Adapter", "ADF"} the
        // result is "Flatbed" for a flatbed request and "ADF" for a feeder request.
        for (const QString& s : source->strings)
            if (wanted.isEmpty() && isFeederSource(s) == feeder && (feeder || !containsAny(s, {"transparen", "negative", "film"})))
                wanted = s;
        if (!wanted.isEmpty()) {
            if (const auto set = options.set(QStringLiteral(SANE_NAME_SCAN_SOURCE), wanted); !set)
                return Status::failure(set.error());
            // Reports a feeder only when a feeder source was actually written.
            feederSelected = feeder;
        }
    }
    applyFrame(options);
    return {};
}

// Returns default capabilities when no device is open.
ScannerCapabilities SaneScanner::capabilities() const {
    ScannerCapabilities result;
    if (!m_handle)
        return result;
    SaneOptions options(m_handle.get());
    if (const auto source = options.find(QStringLiteral(SANE_NAME_SCAN_SOURCE)))
        result.feeder = std::any_of(source->strings.begin(), source->strings.end(), isFeederSource);
    if (const auto dpi = options.find(QStringLiteral(SANE_NAME_SCAN_RESOLUTION))) {
        // A range is offered as the usual steps inside it.
        static const QList<double> usual = {75, 100, 150, 200, 300, 600, 1200};
        // A word list contributes its own words. A range contributes the usual steps that lie
        // inside it, so 50..600 gives 75 through 600. Any other constraint lets every usual step
        // through.
        const QList<double>& candidates = dpi->constraint == ScannerOption::Constraint::WordList ? dpi->words : usual;
        for (double d : candidates)
            if (dpi->constraint != ScannerOption::Constraint::Range || (d >= dpi->minimum && d <= dpi->maximum))
                result.resolutions << int(d);
        std::sort(result.resolutions.begin(), result.resolutions.end());
    }
    const auto edge = [&options](const char* name) {
        const auto o = options.find(QString::fromLatin1(name));
        // The size is the maximum of the bottom-right edge range, and only for options measured in
        // millimetres; any other unit gives 0.
        return o && o->unit == ScannerOption::Unit::Mm ? o->maximum : 0.0;
    };
    result.widthMm = edge(SANE_NAME_SCAN_BR_X);
    result.heightMm = edge(SANE_NAME_SCAN_BR_Y);
    return result;
}

Status SaneScanner::acquire(bool showDialog, bool feeder) {
    // A feeder scan reads pages in a batch.
    return startAcquisition(showDialog, feeder, feeder);
}

Status SaneScanner::acquireSheet(bool showDialog) {
    // Uses the feeder source but reads a single page.
    return startAcquisition(showDialog, true, false);
}

// Opens the current device when no handle is open.
Status SaneScanner::startAcquisition(bool showDialog, bool feeder, bool batch) {
    if (m_busy)
        return Status::failure(saneStatusMessage(SANE_STATUS_DEVICE_BUSY));
    if (!m_handle) {
        if (m_current < 0)
            return Status::failure(Tr::tr("没有选择扫描仪，请先刷新并选择设备 (no scanner selected)"));
        if (const Status opened = selectSource(m_current); !opened)
            return opened;
    }
    // m_busy is set before the settings are applied, so each early return below must clear it
    // again.
    m_busy = true;
    SaneOptions options(m_handle.get());
    bool feederSelected = false;
    if (const Status applied = applySettings(options, feeder, feederSelected); !applied) {
        m_busy = false;
        return applied;
    }
    // A dialog that returns false cancels the scan.
    if (showDialog && m_dialog && !m_dialog(options)) {
        m_busy = false;
        return Status::failure(Tr::tr(kScanCancelled));
    }
    // The form may have changed the source; only a feeder ever reports that it ran empty.
    const auto source = options.value(QStringLiteral(SANE_NAME_SCAN_SOURCE));
    // Multi-page reading needs a batch and a feeder source read back from the device; if the
    // source cannot be read, it falls back to whether applySettings chose a feeder.
    const bool multiPage = batch && (source ? isFeederSource(source->toString()) : feederSelected);
    // The resolution is rounded to the nearest integer, so 299.7 becomes 300; it stays 0 when
    // neither resolution option can be read.
    int dpi = 0;
    for (const char* name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION})
        if (const auto v = options.value(QString::fromLatin1(name)); v && dpi <= 0)
            dpi = int(v->toDouble() + 0.5);
    // The number tags the cancel timers, so a timer left over from an earlier scan does nothing to
    // this one.
    ++m_acquisitionNumber;
    m_acquisition = std::make_unique<SaneAcquisition>(
        m_handle.get(), m_session, multiPage, dpi,
        SaneAcquisition::Handlers{
            [this](QByteArray bmp) { post([this, bmp = std::move(bmp)] { emit imageEvent(bmp); }); },
            [this](QString failure) {
                // The failure is posted before the finish, so listeners see acquisitionFailed
                // before acquisitionFinished.
                if (!failure.isEmpty())
                    post([this, failure] { emit acquisitionFailed(failure); });
                post([this] { finishAcquisition(); });
            }});
    return {};
}

// Returns at once and does nothing when no acquisition is running.
void SaneScanner::cancel() {
    if (!m_acquisition)
        return;
    m_acquisition->requestStop();
    // A read that comes back on its own stops by itself; only one that does not is interrupted
    // from here. SANE allows that, but backends stop their reader threads inside sane_cancel
    // and are least tried doing so while another thread is still inside them.
    afterStopDelay(interruptDelay(), &SaneScanner::interruptStoppingRead);
}

void SaneScanner::afterStopDelay(std::chrono::milliseconds delay, void (SaneScanner::*step)()) {
    // A timer whose acquisition has ended or been replaced skips its step. For example, a timer
    // from cancelling scan 4 does nothing once scan 5 has started.
    QTimer::singleShot(delay, this, [this, step, number = m_acquisitionNumber] {
        if (m_acquisition && m_acquisitionNumber == number)
            (this->*step)();
    });
}

void SaneScanner::interruptStoppingRead() {
    m_acquisition->interrupt();
    // The second delay is counted from the interrupt, so the whole wait from cancel to abandonment
    // is m_stopTimeout.
    afterStopDelay(m_stopTimeout - interruptDelay(), &SaneScanner::giveUpStoppingRead);
}

void SaneScanner::giveUpStoppingRead() {
    if (!abandonAcquisition())
        return;  // it ended after all; its own end is on its way
    // An abandoned acquisition gets no end callback, so the failure and the finish are posted here
    // in the same order the callback would use.
    post([this] { emit acquisitionFailed(saneNotRespondingMessage()); });
    post([this] { finishAcquisition(); });
}

// The blocking form of the cancel stages, for use where no timer can be waited for.
void SaneScanner::stopNow() {
    m_acquisition->requestStop();
    if (m_acquisition->waitEnded(interruptDelay()))
        return;
    m_acquisition->interrupt();
    if (!m_acquisition->waitEnded(m_stopTimeout - interruptDelay()))
        abandonAcquisition();
}

// Ownership of the handle passes to the left-behind thread without closing it here; m_openIndex -1
// makes the next selectSource open the device afresh.
bool SaneScanner::abandonAcquisition() {
    if (!m_acquisition->abandon())
        return false;
    m_acquisition.reset();
    (void)m_handle.release();  // the left-behind thread closes it if its read ever returns
    m_openIndex = -1;
    return true;
}

void SaneScanner::post(std::function<void()> work) {
    // Queued to this object's thread; dropped unsent if the scanner is destroyed first.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// Clears the busy flag, so the other calls are accepted again once the finish signal is sent.
void SaneScanner::finishAcquisition() {
    m_acquisition.reset();  // its thread has ended, or was left behind
    m_busy = false;
    emit acquisitionFinished();
}

} // namespace vellumo
