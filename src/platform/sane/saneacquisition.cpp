#include "platform/sane/saneacquisition.h"

#include "platform/sane/pageassembler.h"
#include "platform/sane/sanesession.h"
#include "platform/sane/sanestatus.h"
#include "platform/tr.h"

#include <sane/sane.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace vellumo {

struct SaneAcquisition::Shared {
    SANE_Handle handle = nullptr;
    std::shared_ptr<SaneSession> session;  // SANE stays up while this thread may be inside it
    Handlers handlers;
    std::atomic<bool> stop{false};
    std::mutex mutex;                       // guards the fields below and every call of a handler
    std::condition_variable endedSignal;
    bool ended = false;
    bool abandoned = false;
};

namespace {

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

void awaitReaderEnd(const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::set<std::string> now = workerThreads();
        if (std::includes(before.begin(), before.end(), now.begin(), now.end()))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A backend that reports a read error has often only just started its reader thread, which may
// still be allocating; the sane_cancel that follows would cancel it there, with the same hang as
// above. So the cancel waits (at most 200 ms) until the readers the frame started are asleep in
// a system call, or gone.
bool readersAsleep(const std::set<std::string>& before) {
    for (const std::string& id : workerThreads()) {
        if (before.count(id))
            continue;
        std::ifstream stat("/proc/self/task/" + id + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 'S';
        if (state != 'S' && state != 'D')
            return false;
    }
    return true;
}

void awaitReadersAsleep(const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // Asleep twice in a row, a millisecond apart: not just between two allocations.
    int asleep = 0;
    while (asleep < 2 && std::chrono::steady_clock::now() < deadline) {
        asleep = readersAsleep(before) ? asleep + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct PageOutcome {
    std::optional<QByteArray> bmp;
    SANE_Status status = SANE_STATUS_GOOD;  // the device's answer when it failed
    QString error;                          // our own reason when the data was unusable
    bool cancelled = false;
};

// Reads one frame to its end. The frame's last byte waits for the reader threads started since
// `threads` to end (see awaitReaderEnd). Whatever a read returns once a stop was asked for (an
// interrupted read may even claim the frame's end) counts as cancelled.
SANE_Status readFrame(SANE_Handle handle, const SANE_Parameters& p, PageAssembler& page,
                      const std::atomic<bool>& stop, const std::set<std::string>& threads, bool& cancelled) {
    std::vector<SANE_Byte> buffer(256 * 1024);
    const std::int64_t expected = p.lines > 0 ? std::int64_t(p.bytes_per_line) * p.lines : -1;
    std::int64_t received = 0;
    bool holdLastByte = expected > 0;
    for (;;) {
        std::int64_t ask = std::int64_t(buffer.size());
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
        const SANE_Status s = stop ? SANE_STATUS_CANCELLED : sane_read(handle, buffer.data(), SANE_Int(ask), &length);
        if (stop) {
            cancelled = true;
            return SANE_STATUS_CANCELLED;
        }
        if (s == SANE_STATUS_EOF)
            return SANE_STATUS_GOOD;
        if (s != SANE_STATUS_GOOD)
            return s;
        received += length;
        page.append(buffer.data(), std::size_t(length));
    }
}

// Reads every frame of one page; the first sane_start has already succeeded. `threads` are
// this worker's threads from before that sane_start.
PageOutcome readPage(SANE_Handle handle, int dpi, const std::atomic<bool>& stop, std::set<std::string> threads) {
    PageOutcome out;
    PageAssembler page(dpi);
    for (;;) {
        SANE_Parameters p{};
        out.status = sane_get_parameters(handle, &p);
        if (out.status != SANE_STATUS_GOOD)
            return out;
        const std::optional<FrameFormat> format = frameFormat(p);
        if (!format) {
            out.error = Tr::tr("不支持的扫描数据格式 (unsupported frame format)");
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
        if (p.last_frame)
            break;
        threads = workerThreads();
        out.status = sane_start(handle);  // the next colour of a three-pass page
        if (out.status != SANE_STATUS_GOOD)
            return out;
    }
    Result<QByteArray> bmp = page.finish();
    if (bmp)
        out.bmp = std::move(bmp).value();
    else
        out.error = bmp.error();
    return out;
}

} // namespace

SaneAcquisition::SaneAcquisition(void* handle, std::shared_ptr<SaneSession> session, bool multiPage, int dpi,
                                 Handlers handlers)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->handle = handle;
    m_shared->session = std::move(session);
    m_shared->handlers = std::move(handlers);
    m_thread = std::thread([shared = m_shared, multiPage, dpi] { run(shared, multiPage, dpi); });
}

SaneAcquisition::~SaneAcquisition() {
    if (m_thread.joinable())
        m_thread.join();
}

void SaneAcquisition::requestStop() {
    m_shared->stop = true;
}

void SaneAcquisition::interrupt() {
    // Under the lock, so it never overlaps the thread's own closing sane_cancel: backends keep
    // no lock of their own around the reader they stop there.
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->ended)
        sane_cancel(m_shared->handle);
}

bool SaneAcquisition::waitEnded(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->endedSignal.wait_for(lock, limit, [this] { return m_shared->ended; });
}

bool SaneAcquisition::abandon() {
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->ended)
            return false;
        m_shared->abandoned = true;
    }
    m_thread.detach();
    return true;
}

void SaneAcquisition::run(const std::shared_ptr<Shared>& shared, bool multiPage, int dpi) {
    pthread_setname_np(pthread_self(), kWorkerName);
    Shared& s = *shared;
    QString failure;
    int pages = 0;
    while (!s.stop) {
        const std::set<std::string> threads = workerThreads();
        const SANE_Status started = sane_start(s.handle);
        if (started == SANE_STATUS_NO_DOCS && multiPage && pages > 0)
            break;  // the feeder ran empty: the normal end of a batch
        if (started != SANE_STATUS_GOOD) {
            failure = saneStatusMessage(started);
            break;
        }
        PageOutcome page = readPage(s.handle, dpi, s.stop, threads);
        if (page.cancelled)
            break;
        if (!page.bmp) {
            failure = page.error.isEmpty() ? saneStatusMessage(page.status) : page.error;
            awaitReadersAsleep(threads);
            break;
        }
        ++pages;
        std::lock_guard lock(s.mutex);
        if (!s.abandoned && s.handlers.page)
            s.handlers.page(std::move(*page.bmp));
        if (!multiPage)
            break;
    }
    std::unique_lock lock(s.mutex);
    // Ends the batch, or resets the device after a failure, so the next scan starts clean.
    sane_cancel(s.handle);
    if (!s.abandoned && s.handlers.ended)
        s.handlers.ended(s.stop ? QString() : failure);
    s.ended = true;
    s.endedSignal.notify_all();
    if (s.abandoned)
        sane_close(s.handle);  // nobody else holds it any more
}

} // namespace vellumo
