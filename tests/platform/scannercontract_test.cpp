// The rules of the Scanner interface, held against the scripted fake that the logic tests use
// and against the SANE scanner on the demo device, so the double cannot drift from the real one.
#include "platform/qtpump.h"
#include "platform/sane/saneoptions.h"
#include "platform/sane/sanescanner.h"
#include "support/demosane.h"
#include "support/fakescanner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace vellumo {
namespace {

using test::FakeScanner;

/// What the next acquisition is made to do.
enum class Plan {
    OnePage,
    Failure,  ///< the device reports a failure instead of a page
    Long,     ///< runs for far longer than the test: many slow pages
};

// Drives the scripted fake. Each acquire queues exactly one script entry and then starts the
// acquisition that consumes it.
class FakeSubject {
public:
    // Two sources, matching the count the source-listing test expects from both subjects.
    FakeSubject() { m_scanner.sources = {QStringLiteral("Flat"), QStringLiteral("Feeder")}; }
    Scanner& scanner() { return m_scanner; }
    Status acquire(Plan plan) {
        switch (plan) {
        case Plan::OnePage: m_scanner.script.push_back({{FakeScanner::bmpPage(20, 30)}}); break;
        case Plan::Failure: m_scanner.script.push_back({{}, QStringLiteral("扫描仪卡纸")}); break;
        case Plan::Long: m_scanner.script.push_back({{FakeScanner::bmpPage(20, 30)}, {}, false}); break;
        }
        // Gives back only whether the start was accepted. The page, failure and finish arrive
        // later as signals.
        return m_scanner.acquire(false, plan == Plan::Long);
    }

private:
    FakeScanner m_scanner;
};

class SaneSubject {
public:
    SaneSubject() {
        const auto demo = test::useDemoSane();
        EXPECT_TRUE(demo.ok()) << demo.error().toStdString();
        // The callback copies every entry of m_options into the device options. A setting that
        // fails is recorded as a test failure rather than stopping the scan.
        m_scanner = std::make_unique<SaneScanner>([this](SaneOptions& options) {
            for (const auto& [name, value] : m_options) {
                const auto set = options.set(name, value);
                EXPECT_TRUE(set.ok()) << name.toStdString() << ": " << set.error().toStdString();
            }
            return true;
        });
        // Fixed settings applied once. Each plan then changes only the demo options.
        m_scanner->setPixelType(2);
        m_scanner->setResolution(20);
        m_scanner->setFrame(0, 0, 1.0, 1.5);
    }
    Scanner& scanner() { return *m_scanner; }
    // The demo device's own options make it fail or slow; the options form applies them.
    Status acquire(Plan plan) {
        const bool slow = plan == Plan::Long;
        // Assigned whole, so the delay duration set for a Long plan is dropped on the next, faster
        // plan.
        m_options = {{QStringLiteral("read-return-value"),
                      plan == Plan::Failure ? QStringLiteral("SANE_STATUS_JAMMED") : QStringLiteral("Default")},
                     {QStringLiteral("read-delay"), slow}};
        if (slow)  // settable only with the delay on
            m_options[QStringLiteral("read-delay-duration")] = 200000;
        return m_scanner->acquire(true, slow);  // slow: ten delayed sheets from the feeder
    }

private:
    std::map<QString, QVariant> m_options;
    std::unique_ptr<SaneScanner> m_scanner;
};

template <typename Subject>
class ScannerContract : public ::testing::Test {
protected:
    void SetUp() override {
        Scanner& s = scanner();
        // m_context is the context object, so destroying it disconnects all three handlers.
        QObject::connect(&s, &Scanner::imageEvent, &m_context, [this](const QByteArray& bmp) {
            m_events << QStringLiteral("page");
            m_pages.push_back(bmp);
        });
        QObject::connect(&s, &Scanner::acquisitionFailed, &m_context, [this](const QString& message) {
            m_events << QStringLiteral("failed");
            m_failure = message;
        });
        QObject::connect(&s, &Scanner::acquisitionFinished, &m_context, [this] {
            m_events << QStringLiteral("finished");
            // Captured while the finish signal is being handled. It starts as true so a finish
            // that never comes also fails the check.
            m_busyAtFinish = scanner().isBusy();
        });
    }

    Scanner& scanner() { return m_subject.scanner(); }

    // Counts finish events. runUntilFinished uses it to know when to stop waiting.
    int finishes() const { return int(m_events.count(QStringLiteral("finished"))); }

    // Dispatches events until `count` acquisitions have finished (20 s at most), then a little
    // longer, so that a signal sent too many would show.
    void runUntilFinished(int count = 1) {
        QtPump pump;
        // A timeout fails the test and prints every event seen so far.
        EXPECT_TRUE(pump.waitWhile([&] { return finishes() < count; }, 100, 200)) << m_events.join(' ').toStdString();
        // A few extra rounds after the wait let a stray late signal reach m_events before the
        // checks.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The events in order, each page once however many arrived.
    QStringList outline() const {
        QStringList out;
        for (const QString& e : m_events)
            if (out.isEmpty() || e != QStringLiteral("page") || out.back() != e)
                out << e;
        return out;
    }

    Subject m_subject;
    QStringList m_events;
    std::vector<QByteArray> m_pages;
    QString m_failure;
    bool m_busyAtFinish = true;
    QObject m_context;  // declared last, so the handlers are gone before what they touch
};

using Subjects = ::testing::Types<FakeSubject, SaneSubject>;

class SubjectNames {
public:
    template <typename T>
    static std::string GetName(int) {
        // Names each instantiation after its subject; any type other than FakeSubject is called
        // Sane.
        return std::is_same_v<T, FakeSubject> ? "Fake" : "Sane";
    }
};

TYPED_TEST_SUITE(ScannerContract, Subjects, SubjectNames);

// Before refreshSources nothing is listed. acquire has to refuse with a message, and no signal may
// follow even once events are processed.
TYPED_TEST(ScannerContract, RefusesToScanBeforeAnySourceIsListed) {
    Scanner& s = this->scanner();
    EXPECT_EQ(s.sourceCount(), 0);
    EXPECT_EQ(s.currentSourceIndex(), -1);
    EXPECT_TRUE(s.currentSourceName().isEmpty());
    const Status started = s.acquire(false, false);
    EXPECT_FALSE(started.ok());
    EXPECT_FALSE(started.error().isEmpty());
    EXPECT_FALSE(s.isBusy());
    QCoreApplication::processEvents();
    EXPECT_TRUE(this->m_events.isEmpty()) << this->m_events.join(' ').toStdString();
}

TYPED_TEST(ScannerContract, ListsSourcesAndKeepsTheCurrentIndexInRange) {
    Scanner& s = this->scanner();
    ASSERT_TRUE(s.refreshSources().ok());
    ASSERT_EQ(s.sourceCount(), 2);
    EXPECT_EQ(s.currentSourceIndex(), 0);
    const QString first = s.currentSourceName();
    // Both values fall just outside 0..1. The setter must ignore them and selectSource must report
    // an error.
    for (int outside : {-1, 2}) {
        s.setCurrentSourceIndex(outside);
        EXPECT_EQ(s.currentSourceIndex(), 0) << outside;
        EXPECT_FALSE(s.selectSource(outside).ok()) << outside;
    }
    ASSERT_TRUE(s.selectSource(1).ok());
    EXPECT_EQ(s.currentSourceIndex(), 1);
    EXPECT_FALSE(s.currentSourceName().isEmpty());
    EXPECT_NE(s.currentSourceName(), first);
}

// Signals must be delivered later through the event loop, never during acquire. While a scan is
// running, acquire, selectSource and refreshSources are all refused.
TYPED_TEST(ScannerContract, SignalsComeAfterAcquireAndEndWithOneFinish) {
    Scanner& s = this->scanner();
    ASSERT_TRUE(s.refreshSources().ok());
    ASSERT_TRUE(this->m_subject.acquire(Plan::OnePage).ok());
    EXPECT_TRUE(this->m_events.isEmpty()) << "emitted inside acquire()";
    EXPECT_TRUE(s.isBusy());
    EXPECT_FALSE(s.acquire(false, false).ok());
    EXPECT_FALSE(s.selectSource(1).ok());
    EXPECT_FALSE(s.refreshSources().ok());

    this->runUntilFinished();
    EXPECT_EQ(this->m_events, (QStringList{"page", "finished"}));
    EXPECT_FALSE(this->m_busyAtFinish);
    ASSERT_EQ(this->m_pages.size(), 1u);
    const QByteArray& bmp = this->m_pages[0];
    EXPECT_TRUE(bmp.startsWith("BM") && bmp.size() > 54 && bmp[28] == 24 && bmp[29] == 0);  // 24-bit
    // Nothing a refused call did sticks: the source list is still there.
    EXPECT_EQ(s.sourceCount(), 2);
    // Still 0, because the selectSource(1) made during the scan was refused.
    EXPECT_EQ(s.currentSourceIndex(), 0);
}

TYPED_TEST(ScannerContract, AFailureComesOnceBeforeTheFinish) {
    ASSERT_TRUE(this->scanner().refreshSources().ok());
    ASSERT_TRUE(this->m_subject.acquire(Plan::Failure).ok());
    this->runUntilFinished();
    // outline is compared here so the check ignores how many pages came. The single failure has to
    // come before the finish.
    EXPECT_EQ(this->outline(), (QStringList{"failed", "finished"}));
    EXPECT_FALSE(this->m_failure.isEmpty());
    EXPECT_FALSE(this->scanner().isBusy());
}

TYPED_TEST(ScannerContract, CancelEndsWithOneFinishAndNoFailure) {
    Scanner& s = this->scanner();
    ASSERT_TRUE(s.refreshSources().ok());
    // Nothing is running, so there must be nothing to report.
    s.cancel();  // idle: nothing happens
    QCoreApplication::processEvents();
    EXPECT_TRUE(this->m_events.isEmpty());

    ASSERT_TRUE(this->m_subject.acquire(Plan::Long).ok());
    s.cancel();
    EXPECT_TRUE(this->m_events.isEmpty()) << "emitted inside cancel()";
    this->runUntilFinished();
    const QStringList outline = this->outline();
    // A cancel may let one page through, but it must end in exactly one finish and never report a
    // failure.
    EXPECT_TRUE(outline == QStringList{"finished"} || outline == (QStringList{"page", "finished"}))
        << outline.join(' ').toStdString();
    EXPECT_FALSE(s.isBusy());
}

TYPED_TEST(ScannerContract, TheFinishHandlerMayStartTheNextScan) {
    ASSERT_TRUE(this->scanner().refreshSources().ok());
    std::optional<Status> second;
    // Connected after the recording handlers from SetUp, so the first finish is logged before the
    // second scan starts. The optional limits the start to that first finish.
    QObject::connect(&this->scanner(), &Scanner::acquisitionFinished, &this->m_context, [this, &second] {
        if (!second)
            second = this->m_subject.acquire(Plan::OnePage);
    });
    ASSERT_TRUE(this->m_subject.acquire(Plan::OnePage).ok());
    this->runUntilFinished(2);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->ok()) << second->error().toStdString();
    EXPECT_EQ(this->m_events, (QStringList{"page", "finished", "page", "finished"}));
}

} // namespace
} // namespace vellumo
