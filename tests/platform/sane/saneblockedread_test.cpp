#include "platform/qtpump.h"
#include "platform/sane/sanescanner.h"
#include "platform/sane/sanesession.h"
#include "support/scriptedsane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A device whose read blocks in the middle of a page, as when a scanner is unplugged mid-scan
// (the scripted backend: see tests/support/scriptedsane.h). SANE takes its configuration folder
// once per process, so these cases live apart from the demo scanner's.

using namespace vellumo;
using namespace std::chrono_literals;
using vellumo::test::ScriptedSane;

namespace {

// Waits up to 20 s, dispatching events, for `done`; a liveness bound, never a speed target.
bool eventually(const std::function<bool()>& done) {
    QtPump pump;
    return pump.waitWhile([&] { return !done(); }, 100, 200);
}

class BlockedRead : public ::testing::Test {
protected:
    // A scanner whose read is blocked inside the backend.
    void startBlockedScan(ScriptedSane::Read read) {
        m_sane.emplace(QStringList{QStringLiteral("0")}, read);
        m_scanner = std::make_unique<SaneScanner>();
        m_scanner->setStopTimeout(1s);
        const Status refreshed = m_scanner->refreshSources();
        ASSERT_TRUE(refreshed.ok()) << refreshed.error().toStdString();
        ASSERT_EQ(m_scanner->sourceCount(), 1);
        QObject::connect(m_scanner.get(), &Scanner::imageEvent, [this] { m_events << "page"; });
        QObject::connect(m_scanner.get(), &Scanner::acquisitionFailed, [this](const QString& m) { m_events << "failed " + m; });
        QObject::connect(m_scanner.get(), &Scanner::acquisitionFinished, [this] { m_events << "finished"; });
        const Status started = m_scanner->acquire(false, false);
        ASSERT_TRUE(started.ok()) << started.error().toStdString();
        ASSERT_TRUE(eventually([&] { return m_sane->blockedReads() == 1; }));
    }
    // Even a failing test ends: every read still blocked returns, then the scanner goes, and
    // a thread left inside the backend lets SANE shut down once its read has returned.
    void TearDown() override {
        if (m_sane)
            m_sane->release();
        m_scanner.reset();
        EXPECT_TRUE(eventually([] { return !SaneSession::isActive(); }));
    }

    std::optional<ScriptedSane> m_sane;
    std::unique_ptr<SaneScanner> m_scanner;
    QStringList m_events;
};

} // namespace

TEST_F(BlockedRead, CancelInterruptsTheReadAndEndsQuietly) {
    ASSERT_NO_FATAL_FAILURE(startBlockedScan(ScriptedSane::Read::StallUntilCancel));
    m_scanner->cancel();
    EXPECT_TRUE(eventually([&] { return !m_scanner->isBusy(); }));
    EXPECT_EQ(m_events, QStringList{"finished"});
    // The device answered, so it stays open and scans again.
    EXPECT_EQ(m_sane->openHandles(), 1);
    EXPECT_TRUE(m_scanner->acquire(false, false).ok());
    EXPECT_TRUE(eventually([&] { return m_sane->blockedReads() == 1; }));
    m_scanner->cancel();
    EXPECT_TRUE(eventually([&] { return !m_scanner->isBusy(); }));
}

TEST_F(BlockedRead, AReadThatNeverReturnsIsGivenUpAndReported) {
    ASSERT_NO_FATAL_FAILURE(startBlockedScan(ScriptedSane::Read::Hang));
    m_scanner->cancel();
    EXPECT_TRUE(eventually([&] { return !m_scanner->isBusy(); }));
    EXPECT_EQ(m_events.size(), 2) << m_events.join(" | ").toStdString();
    EXPECT_TRUE(m_events.value(0).startsWith("failed ") && m_events.value(0).contains(QStringLiteral("没有响应")))
        << m_events.value(0).toStdString();
    EXPECT_EQ(m_events.value(1), "finished");

    // The stuck read still holds the device, so a new scan is refused at once with a reason.
    const Status again = m_scanner->acquire(false, false);
    EXPECT_FALSE(again.ok());
    EXPECT_FALSE(again.error().isEmpty());
    EXPECT_FALSE(m_scanner->isBusy());

    // When the read finally returns, the thread left behind closes the device.
    m_sane->release();
    EXPECT_TRUE(eventually([&] { return m_sane->openHandles() == 0; }));
}

TEST_F(BlockedRead, DestroyingTheScannerDoesNotWaitForAReadThatNeverReturns) {
    ASSERT_NO_FATAL_FAILURE(startBlockedScan(ScriptedSane::Read::Hang));
    // Should the destructor wait for the read after all, this releases the backend after 30 s,
    // so the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable destroyed;
    bool done = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!destroyed.wait_for(lock, 30s, [&] { return done; })) {
            rescued = true;
            m_sane->release();
        }
    });
    m_scanner.reset();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    destroyed.notify_all();
    watchdog.join();
    EXPECT_FALSE(rescued) << "the destructor waited until the backend was released";
}
