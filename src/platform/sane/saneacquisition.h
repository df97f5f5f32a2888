#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vellumo {

class SaneSession;

/// One acquisition on an open SANE handle, read on a thread of its own because sane_read blocks.
///
/// A read may block for ever (a device unplugged mid-scan), so the owner never waits for the
/// thread without a bound: it asks the thread to stop, interrupts the read with sane_cancel and,
/// when even that brings no answer, abandons the thread. An abandoned thread reports nothing more,
/// keeps the SANE session alive while it may still be inside the backend, and closes the handle
/// itself if the read ever returns.
class SaneAcquisition {
public:
    /// Called on the reading thread, never after abandon(): each page, then once at the end with
    /// the failure (empty when the acquisition ended normally or was stopped).
    struct Handlers {
        std::function<void(QByteArray bmp)> page;
        std::function<void(QString failure)> ended;
    };

    /// Starts reading at once. With multiPage, pages are read until the feeder runs empty.
    SaneAcquisition(void* handle, std::shared_ptr<SaneSession> session, bool multiPage, int dpi, Handlers handlers);
    /// Joins the thread, which must have ended or been abandoned.
    ~SaneAcquisition();
    SaneAcquisition(const SaneAcquisition&) = delete;
    SaneAcquisition& operator=(const SaneAcquisition&) = delete;

    /// Asks the thread to stop between two reads; a stopped acquisition reports no failure.
    void requestStop();
    /// sane_cancel from the calling thread, which SANE allows while another thread reads.
    void interrupt();
    /// Waits at most `limit` for the thread to end; true when it has.
    bool waitEnded(std::chrono::milliseconds limit);
    /// Leaves a thread that is still running to itself and hands it the handle to close; false
    /// (and nothing changes) when it had ended after all.
    bool abandon();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared, bool multiPage, int dpi);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace vellumo
