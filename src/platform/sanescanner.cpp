/*
 * Drives SANE devices. It lists the local devices under unique display names, opens the chosen
 * one, and writes the remembered mode, resolution, source and frame into its options. acquire()
 * prepares the options on the caller's thread and then starts the worker. run() repeats sane_start
 * and readPage until one page is done, the feeder is empty, a failure occurs or a stop is
 * requested, and then calls sane_cancel. Pages, any failure and finally finishAcquisition reach
 * the object's thread as queued calls through post. finishAcquisition joins the worker and clears
 * m_busy, and while busy, selecting or refreshing is refused because both threads use the one
 * handle.
 */
#include "platform/sanescanner.h"

#include "platform/pageassembler.h"
#include "platform/sanesession.h"

#include <QHash>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <pthread.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace vellumo {

namespace {

constexpr double kMmPerInch = 25.4;

// Maps the statuses a user can act on to fixed texts; every other status falls back to a generic
// text carrying SANE's own status string.
QString statusMessage(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("扫描仪正忙，请稍后再试 (device busy)");
    case SANE_STATUS_JAMMED: return QStringLiteral("扫描仪卡纸，请取出卡住的纸张后重试 (paper jam)");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("扫描仪盖板已打开，请合上后重试 (cover open)");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("扫描仪中没有文档，请放入文档后重试 (no documents)");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("扫描仪通信错误，请检查连接 (I/O error)");
    case SANE_STATUS_NO_MEM: return QStringLiteral("内存不足，无法完成扫描 (out of memory)");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("没有使用扫描仪的权限 (access denied)");
    case SANE_STATUS_INVAL: return QStringLiteral("扫描仪不接受当前的扫描设置 (invalid argument)");
    case SANE_STATUS_UNSUPPORTED: return QStringLiteral("扫描仪不支持此操作 (unsupported)");
    case SANE_STATUS_CANCELLED: return QStringLiteral("扫描已被取消 (cancelled)");
    default:
        return QStringLiteral("扫描失败 (%1)").arg(QString::fromUtf8(sane_strstatus(status)));
    }
}

// Case-insensitive substring test; true as soon as one word occurs, false for an empty word list.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// A source counts as the feeder when its name contains ADF or Feeder in any case, e.g. "ADF
// Duplex"; "Flatbed" does not.
bool isFeederSource(const QString& source) { return containsAny(source, {"ADF", "Feeder"}); }

// The device's own word for the wanted mode: an exact name first, then a close one.
QString findMode(const QStringList& modes, std::initializer_list<const char*> exact,
                 std::initializer_list<const char*> near) {
    // Exact matches win over every partial one and are tried in the order of `exact`, so with
    // modes {"Gray16", "Gray"} and exact "Gray" the result is "Gray", not the first mode that
    // merely contains gray.
    for (const char* e : exact)
        for (const QString& m : modes)
            if (m.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
                return m;
    // Reached only when no exact name matched: the first mode containing one of `near` is taken.
    // An empty result means the device has no such mode.
    for (const QString& m : modes)
        if (containsAny(m, near))
            return m;
    return {};
}

// Translates SANE's frame parameters into PageAssembler's format. Formats other than gray, RGB and
// the three single-colour passes yield nullopt, which readPage reports as unsupported.
std::optional<FrameFormat> frameFormat(const SANE_Parameters& p) {
    FrameFormat f;
    switch (p.format) {
    case SANE_FRAME_GRAY: f.kind = FrameFormat::Kind::Gray; break;
    case SANE_FRAME_RGB: f.kind = FrameFormat::Kind::Rgb; break;
    case SANE_FRAME_RED: f.kind = FrameFormat::Kind::Red; break;
    case SANE_FRAME_GREEN: f.kind = FrameFormat::Kind::Green; break;
    case SANE_FRAME_BLUE: f.kind = FrameFormat::Kind::Blue; break;
    default: return std::nullopt;
    }
    // lines may be -1 when the device does not know the page length in advance; it is passed on
    // unchanged.
    f.depth = p.depth;
    f.bytesPerLine = p.bytes_per_line;
    f.pixelsPerLine = p.pixels_per_line;
    f.lines = p.lines;
    return f;
}

// Backends built on SANE's thread helper (the test backend among them) run their reader as a
// thread of our process and cancel it asynchronously the moment the last byte of a frame is
// read. Cancelled inside free(), it leaves a malloc lock held and a later allocation hangs the
// process. So the last byte is read only once the reader threads that the frame started have
// ended. Our worker has its own name, which threads it creates inherit, so others are ignored.
constexpr char kWorkerName[] = "vellumo-scan";

// Collects the kernel thread ids (directory names under /proc/self/task) of each thread currently
// named kWorkerName. An unreadable directory yields an empty set, because the error_code overload
// does not throw.
std::set<std::string> workerThreads() {
    std::set<std::string> ids;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kWorkerName)
            ids.insert(task.path().filename().string());
    }
    return ids;
}

// Polls every 200 µs for up to 250 ms until no worker-named thread exists that was not in
// `before`. When the deadline passes it returns anyway, so a lingering reader only delays the last
// byte.
void awaitReaderEnd(const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::set<std::string> now = workerThreads();
        if (std::includes(before.begin(), before.end(), now.begin(), now.end()))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The result of one page: bmp is set only on success; otherwise status or error tells why, and
// cancelled marks a stop request rather than a failure.
struct PageOutcome {
    std::optional<QByteArray> bmp;
    SANE_Status status = SANE_STATUS_GOOD;  // the device's answer when it failed
    QString error;                          // our own reason when the data was unusable
    bool cancelled = false;
};

// Reads one frame to its end. The frame's last byte waits for the reader threads started since
// `threads` to end (see awaitReaderEnd).
SANE_Status readFrame(SANE_Handle handle, const SANE_Parameters& p, PageAssembler& page,
                      const std::atomic<bool>& stop, const std::set<std::string>& threads, bool& cancelled) {
    // Up to 256 KiB per sane_read; the request is shortened near the end of a frame of known
    // length.
    std::vector<SANE_Byte> buffer(256 * 1024);
    // With a known length, e.g. 300 lines of 2550 bytes, expected is 765000. An unknown length
    // (lines -1) gives -1 and disables holding back the last byte.
    const std::int64_t expected = p.lines > 0 ? std::int64_t(p.bytes_per_line) * p.lines : -1;
    std::int64_t received = 0;
    bool holdLastByte = expected > 0;
    for (;;) {
        // The stop flag is checked only between reads, so a sane_read that is already blocked is
        // not interrupted from here.
        if (stop) {
            cancelled = true;
            return SANE_STATUS_CANCELLED;
        }
        std::int64_t ask = std::int64_t(buffer.size());
        // Reads stop one byte short. With 765000 expected and 764990 received, ask becomes 9; once
        // only 1 byte is left, the reader threads are awaited before that final read.
        if (holdLastByte) {
            const std::int64_t left = expected - received;
            if (left <= 1) {
                awaitReaderEnd(threads);
                holdLastByte = false;
            } else {
                ask = std::min(ask, left - 1);
            }
        }
        SANE_Int length = 0;
        const SANE_Status s = sane_read(handle, buffer.data(), SANE_Int(ask), &length);
        // EOF ends the frame normally, whether or not the expected byte count was reached.
        if (s == SANE_STATUS_EOF)
            return SANE_STATUS_GOOD;
        if (s != SANE_STATUS_GOOD)
            return s;
        // Chunks are appended in the order the device returned them.
        received += length;
        page.append(buffer.data(), std::size_t(length));
    }
}

// Reads every frame of one page; the first sane_start has already succeeded. `threads` are
// this worker's threads from before that sane_start.
PageOutcome readPage(SANE_Handle handle, int dpi, const std::atomic<bool>& stop, std::set<std::string> threads) {
    PageOutcome out;
    // One assembler collects every frame of the page, so the red, green and blue passes of a
    // three-pass scan make one image.
    PageAssembler page(dpi);
    for (;;) {
        SANE_Parameters p{};
        // Asked again for each frame, since each pass of a three-pass page reports its own format.
        out.status = sane_get_parameters(handle, &p);
        if (out.status != SANE_STATUS_GOOD)
            return out;
        const std::optional<FrameFormat> format = frameFormat(p);
        if (!format) {
            out.error = QStringLiteral("不支持的扫描数据格式 (unsupported frame format)");
            return out;
        }
        if (const Status begun = page.beginFrame(*format); !begun) {
            out.error = begun.error();
            return out;
        }
        out.status = readFrame(handle, p, page, stop, threads, out.cancelled);
        if (out.status != SANE_STATUS_GOOD)
            return out;
        page.endFrame();
        // last_frame ends the page; otherwise the device expects another sane_start for its next
        // frame.
        if (p.last_frame)
            break;
        // Taken again before the next sane_start, so awaitReaderEnd waits only for readers started
        // by that frame.
        threads = workerThreads();
        out.status = sane_start(handle);  // the next colour of a three-pass page
        if (out.status != SANE_STATUS_GOOD)
            return out;
    }
    // A failure here leaves bmp empty and sets error while status stays GOOD.
    Result<QByteArray> bmp = page.finish();
    if (bmp)
        out.bmp = std::move(bmp).value();
    else
        out.error = bmp.error();
    return out;
}

} // namespace

// Closes the device whenever a Handle holding one is reset or destroyed.
void SaneScanner::HandleCloser::operator()(void* handle) const {
    if (handle)
        sane_close(handle);
}

SaneScanner::SaneScanner(OptionsDialog dialog, QObject* parent) : Scanner(parent), m_dialog(std::move(dialog)) {}

// Raises the stop flag and joins the worker before the handle is closed, since the worker reads
// through the same handle.
SaneScanner::~SaneScanner() {
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    m_handle.reset();  // before the session may end
}

// Builds names in two passes. The first counts each trimmed "vendor model", falling back to the
// device name when both are empty. The second adds the device name to shared names, replaces
// slashes and numbers any clash that remains.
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
        // Example: two "Acme X1" devices named test:0 and test:1 become "Acme X1 (test:0)" and
        // "Acme X1 (test:1)".
        if (uses.value(name) > 1)
            name += QStringLiteral(" (%1)").arg(devices[i].name);
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
        // Still shared only when the device names themselves clash after the replacement.
        QString unique = name;
        // If the slash replacement made two names equal, e.g. devices a:b/c and a:b-c, the later
        // one gets " #2", then " #3" and so on, until it differs from every name already added.
        for (int n = 2; out.contains(unique); ++n)
            unique = QStringLiteral("%1 #%2").arg(name).arg(n);
        out.append(unique);
    }
    return out;
}

// Closes the open device and rebuilds the list. SANE is initialised on the first call only; the
// session is kept, and later calls reuse it.
void SaneScanner::refreshSources() {
    if (m_busy)
        return;
    // The new list may order devices differently, so the open handle and its index are dropped.
    m_handle.reset();
    m_openIndex = -1;
    m_devices.clear();
    m_lastError.clear();
    if (!m_session) {
        auto session = SaneSession::open();
        if (!session) {
            m_lastError = session.error();
            m_names.clear();
            m_current = -1;
            return;
        }
        m_session = *session;
    }
    const SANE_Device** list = nullptr;
    // Local devices only: the network backends would otherwise be asked to probe.
    const SANE_Status status = sane_get_devices(&list, SANE_TRUE);
    // A successful call with a null list leaves the list empty without error. A failing call keeps
    // its message in m_lastError and also leaves the list empty.
    if (status == SANE_STATUS_GOOD && list) {
        // Walks the null-terminated array; a null name, vendor or model is read as an empty
        // string.
        for (const SANE_Device** d = list; *d; ++d)
            m_devices.push_back({QString::fromUtf8((*d)->name ? (*d)->name : ""),
                                 QString::fromUtf8((*d)->vendor ? (*d)->vendor : ""),
                                 QString::fromUtf8((*d)->model ? (*d)->model : "")});
    } else if (status != SANE_STATUS_GOOD) {
        m_lastError = statusMessage(status);
    }
    m_names = displayNames(m_devices);
    // The previous choice is kept where possible and clamped into range: index 4 with a new list
    // of 3 becomes 2, and an empty list gives -1.
    m_current = m_names.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_names.size()) - 1);
}

void SaneScanner::setCurrentSourceIndex(int index) {
    // Out-of-range indexes are ignored and leave the current choice as it was.
    if (index >= 0 && index < sourceCount())
        m_current = index;
}

QString SaneScanner::currentSourceName() const {
    return m_current >= 0 && m_current < sourceCount() ? m_names[m_current] : QString();
}

// The index becomes current even if opening then fails. A handle already open for the same index
// is reused without reopening.
Status SaneScanner::selectSource(int index) {
    if (index < 0 || index >= sourceCount())
        return Status::failure(QStringLiteral("扫描仪编号 %1 无效，请先刷新设备列表 (no such source)").arg(index));
    if (m_busy)
        return Status::failure(statusMessage(SANE_STATUS_DEVICE_BUSY));
    m_current = index;
    if (m_handle && m_openIndex == index)
        return {};
    // Any other open device is closed first, so at most one handle is open.
    m_handle.reset();
    m_openIndex = -1;
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(m_devices[std::size_t(index)].name.toUtf8().constData(), &handle);
    // Busy and access denied keep their own message because the device exists; every other failure
    // is reported as not found, with SANE's status word.
    if (status != SANE_STATUS_GOOD || !handle) {
        if (status == SANE_STATUS_DEVICE_BUSY || status == SANE_STATUS_ACCESS_DENIED)
            return Status::failure(statusMessage(status));
        return Status::failure(QStringLiteral("找不到扫描仪“%1”，设备可能已断开 (device not found: %2)")
                                   .arg(m_names[index], QString::fromUtf8(sane_strstatus(status))));
    }
    m_handle.reset(handle);
    m_openIndex = index;
    return {};
}

// Only remembered; the values reach the device in applyFrame when an acquisition starts.
void SaneScanner::setFrame(double left, double top, double width, double height) {
    m_frame = std::array<double, 4>{left, top, width, height};
}

// Finds the device's own mode name for m_pixelType and sets it, then the bit depth. Without a
// pixel type, an editable string-list mode option or a matching mode, nothing changes and it still
// succeeds; it fails only when the mode is refused.
Status SaneScanner::applyMode(SaneOptions& options) {
    if (!m_pixelType)
        return {};
    const auto mode = options.find(QStringLiteral(SANE_NAME_SCAN_MODE));
    if (!mode || !mode->editable() || mode->constraint != ScannerOption::Constraint::StringList)
        return {};  // a device with one fixed mode scans in it
    const QStringList& modes = mode->strings;
    const QString gray = findMode(modes, {"Gray", "Grey", "Grayscale", "Greyscale"}, {"gray", "grey"});
    QString wanted;
    int depth = 8;
    switch (*m_pixelType) {
    // Black and white prefers a line-art mode at its own depth, otherwise 1-bit gray.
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
    // Any type other than 0 or 1 is treated as colour.
    default: wanted = findMode(modes, {"Color", "Colour"}, {"color", "colour"}); break;
    }
    if (wanted.isEmpty())
        return {};
    if (const auto set = options.set(QStringLiteral(SANE_NAME_SCAN_MODE), wanted); !set)
        return Status::failure(set.error());
    // The depth stays from an earlier scan unless set back, so a gray scan after a line-art
    // scan would otherwise still be 1-bit.
    const auto depthOption = options.find(QStringLiteral(SANE_NAME_BIT_DEPTH));
    // Depth 0 (line art) leaves the depth alone. With a word list the depth is set only when
    // listed, e.g. 8 in {1, 8, 16}. A refused depth is ignored.
    if (depth > 0 && depthOption && depthOption->editable()
        && (depthOption->constraint != ScannerOption::Constraint::WordList || depthOption->words.contains(depth)))
        options.set(QStringLiteral(SANE_NAME_BIT_DEPTH), depth);
    return {};
}

// Converts the remembered frame from inches to the device's edge options. Pixel units use the
// current resolution; every other numeric unit is treated as millimetres.
void SaneScanner::applyFrame(SaneOptions& options) {
    if (!m_frame)
        return;
    const auto [left, top, width, height] = *m_frame;
    // The single resolution is used first; the x resolution counts only when the single one is
    // missing or not positive.
    double dpi = 0;
    for (const char* name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION})
        if (const auto v = options.value(QString::fromLatin1(name)); v && dpi <= 0)
            dpi = v->toDouble();
    // The bottom-right edges are left+width and top+height: left 1 and width 8.5 give BR_X 9.5 in,
    // which is 241.3 mm.
    const struct {
        const char* name;
        double inches;
    } edges[] = {{SANE_NAME_SCAN_TL_X, left}, {SANE_NAME_SCAN_TL_Y, top},
                 {SANE_NAME_SCAN_BR_X, left + width}, {SANE_NAME_SCAN_BR_Y, top + height}};
    for (const auto& edge : edges) {
        const QString name = QString::fromLatin1(edge.name);
        const auto option = options.find(name);
        // Edges the device lacks, cannot change or does not give as numbers are skipped, so the
        // frame may be applied only in part.
        if (!option || !option->editable() || !option->numeric())
            continue;
        // In pixels, 2 in at 300 dpi is 600. With pixel units but no known resolution, the
        // millimetre value is written.
        const double value = option->unit == ScannerOption::Unit::Pixel && dpi > 0 ? edge.inches * dpi
                                                                                   : edge.inches * kMmPerInch;
        // set() clamps to the device's range: a frame larger than the glass scans the whole glass.
        options.set(name, value);
    }
}

// Writes mode, then resolution, then source, then frame; the frame comes last because pixel edges
// are computed from the resolution just set. feederSelected reports whether a feeder source was
// actually chosen.
Status SaneScanner::applySettings(SaneOptions& options, bool feeder, bool& feederSelected) {
    if (const Status mode = applyMode(options); !mode)
        return mode;
    if (m_dpi > 0) {
        // One editable resolution option covers both directions; otherwise the x and y options are
        // set separately, each only if editable.
        const auto single = options.find(QStringLiteral(SANE_NAME_SCAN_RESOLUTION));
        const QStringList names = single && single->editable()
                                      ? QStringList{QStringLiteral(SANE_NAME_SCAN_RESOLUTION)}
                                      : QStringList{QStringLiteral(SANE_NAME_SCAN_X_RESOLUTION),
                                                    QStringLiteral(SANE_NAME_SCAN_Y_RESOLUTION)};
        for (const QString& name : names)
            if (const auto o = options.find(name); o && o->editable())
                if (const auto set = options.set(name, m_dpi); !set)
                    return Status::failure(set.error());
    }
    // Reset first, so a device without a selectable source reports no feeder.
    feederSelected = false;
    const auto source = options.find(QStringLiteral(SANE_NAME_SCAN_SOURCE));
    if (source && source->editable() && source->constraint == ScannerOption::Constraint::StringList) {
        QString wanted;
        // The first source whose feeder test matches the request is chosen, and for the glass,
        // transparency, negative and film sources are passed over. {"Flatbed", "Transparency
        // Adapter", "ADF"} gives Flatbed without the feeder and ADF with it.
        for (const QString& s : source->strings)
            if (wanted.isEmpty() && isFeederSource(s) == feeder && (feeder || !containsAny(s, {"transparen", "negative", "film"})))
                wanted = s;
        // When nothing matches, the source stays as the device had it and feederSelected stays
        // false.
        if (!wanted.isEmpty()) {
            if (const auto set = options.set(QStringLiteral(SANE_NAME_SCAN_SOURCE), wanted); !set)
                return Status::failure(set.error());
            feederSelected = feeder;
        }
    }
    applyFrame(options);
    return {};
}

// Runs on the caller's thread through the dialog; the worker starts only once the options are
// final. m_busy is set before the settings are applied and is cleared again on each early return.
Status SaneScanner::acquire(bool showDialog, bool feeder) {
    if (m_busy)
        return Status::failure(statusMessage(SANE_STATUS_DEVICE_BUSY));
    // Opens the current source when it was never opened or a refresh closed it.
    if (!m_handle) {
        if (m_current < 0)
            return Status::failure(QStringLiteral("没有选择扫描仪，请先刷新并选择设备 (no scanner selected)"));
        if (const Status opened = selectSource(m_current); !opened)
            return opened;
    }
    m_busy = true;
    SaneOptions options(m_handle.get());
    bool feederSelected = false;
    if (const Status applied = applySettings(options, feeder, feederSelected); !applied) {
        m_busy = false;
        return applied;
    }
    if (showDialog && m_dialog && !m_dialog(options)) {
        m_busy = false;
        return Status::failure(kScanCancelled);
    }
    // The form may have changed the source; only a feeder ever reports that it ran empty.
    const auto source = options.value(QStringLiteral(SANE_NAME_SCAN_SOURCE));
    // The source's current value decides; the choice from applySettings counts only when the
    // source option cannot be read.
    const bool multiPage = feeder && (source ? isFeederSource(source->toString()) : feederSelected);
    // Rounded to the nearest whole number for PageAssembler: 299.6 becomes 300. It stays 0 when
    // the device reports no resolution.
    int dpi = 0;
    for (const char* name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION})
        if (const auto v = options.value(QString::fromLatin1(name)); v && dpi <= 0)
            dpi = int(v->toDouble() + 0.5);
    // Cleared before the thread starts, so a stop left over from an earlier run does not end this
    // one at once.
    m_stop = false;
    m_worker = std::thread([this, multiPage, dpi] { run(multiPage, dpi); });
    return {};
}

// Worker loop on its own thread; every result goes to the object's thread through post().
void SaneScanner::run(bool multiPage, int dpi) {
    // The name lets workerThreads recognise this thread and any reader threads a backend starts
    // from it, which inherit the name.
    pthread_setname_np(pthread_self(), kWorkerName);
    SANE_Handle handle = m_handle.get();
    int pages = 0;
    QString failure;
    while (!m_stop) {
        // Taken before each sane_start, so readPage waits only for reader threads this page
        // creates.
        const std::set<std::string> threads = workerThreads();
        const SANE_Status started = sane_start(handle);
        // An empty feeder after at least one page ends a batch normally. On the first page, or
        // without multiPage, it is reported as a failure.
        if (started == SANE_STATUS_NO_DOCS && multiPage && pages > 0)
            break;  // the feeder ran empty: the normal end of a batch
        if (started != SANE_STATUS_GOOD) {
            failure = statusMessage(started);
            break;
        }
        PageOutcome page = readPage(handle, dpi, m_stop, threads);
        // A stop request ends quietly, without acquisitionFailed.
        if (page.cancelled)
            break;
        if (!page.bmp) {
            // Our own reason, such as an unsupported format, takes precedence over the SANE
            // status.
            failure = page.error.isEmpty() ? statusMessage(page.status) : page.error;
            break;
        }
        ++pages;
        // The page bytes are moved into the queued call, one call per page.
        post([this, bmp = std::move(*page.bmp)] { emit imageEvent(bmp); });
        if (!multiPage)
            break;
    }
    // Ends the batch, or resets the device after a failure, so the next scan starts clean.
    sane_cancel(handle);
    // Queued after every page, so a failure arrives after the pages and before
    // acquisitionFinished.
    if (!failure.isEmpty())
        post([this, failure] { emit acquisitionFailed(failure); });
    // Queued last, just before this function returns, so the join in finishAcquisition waits at
    // most for that return.
    post([this] { finishAcquisition(); });
}

// Calls queued to the same object run in the order they were posted, which keeps the signals of an
// acquisition in order.
void SaneScanner::post(std::function<void()> work) {
    // Queued to this object's thread; dropped unsent if the scanner is destroyed first.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// Runs on the scanner's thread. Joining first means isBusy() turns false and acquisitionFinished
// is emitted only after the worker has ended.
void SaneScanner::finishAcquisition() {
    if (m_worker.joinable())
        m_worker.join();
    m_busy = false;
    emit acquisitionFinished();
}

} // namespace vellumo
