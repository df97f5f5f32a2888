#pragma once

#include "platform/scanner.h"

#include <QColor>
#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace vellumo::test {

/// A scripted Scanner: lists the given sources, records every setting and acquisition, and on
/// each acquire plays the next scripted outcome through queued signals, as the real scanner does
/// (nothing is emitted inside acquire()). An acquire without a script entry delivers nothing and
/// only finishes, unless `silentWhenUnscripted` keeps it running forever (a scanner that never
/// answers, for timeout cases). The scanner contract test holds it to the real scanner's rules.
class FakeScanner final : public Scanner {
    Q_OBJECT
public:
    struct Outcome {
        std::vector<QByteArray> pages;
        QString failure;      ///< emitted after the pages when not empty
        bool finish = true;   ///< false: the acquisition stays busy until cancel()
        int delayMs = 0;      ///< the pages and the end come this long after the start
    };
    struct Acquisition {
        bool showDialog = false;
        bool feeder = false;
        bool oneSheet = false;
        int source = -1;
        std::optional<int> pixelType;
        int resolution = 0;
        std::optional<std::array<double, 4>> frame;
        bool frameGiven = false; ///< the frame was set since the acquisition before
    };

    QStringList sources;
    std::deque<Outcome> script;
    bool silentWhenUnscripted = false;
    QString refuseAcquire;  ///< when set, acquire() fails at once with this text
    QString refuseSelect;   ///< when set, selectSource() fails with this text
    QString refuseRefresh;  ///< when set, refreshSources() fails with this text and lists nothing
    ScannerCapabilities offered; ///< what capabilities() says

    // What the code under test asked for.
    int refreshCount = 0;
    std::vector<int> selected;
    std::optional<int> pixelType;
    int resolution = 0;
    std::optional<std::array<double, 4>> frame;
    std::vector<Acquisition> acquisitions;

    Status refreshSources() override;
    int sourceCount() const override { return m_listed; }
    int currentSourceIndex() const override { return m_current; }
    void setCurrentSourceIndex(int index) override;
    QString currentSourceName() const override;
    Status selectSource(int index) override;
    void setPixelType(int type) override { pixelType = type; }
    void setResolution(int dpi) override { resolution = dpi; }
    void setFrame(double left, double top, double width, double height) override;
    Status acquire(bool showDialog, bool feeder) override;
    /// Recorded as a feeder acquisition with `oneSheet`; plays the next outcome like acquire().
    Status acquireSheet(bool showDialog) override;
    void cancel() override;
    bool isBusy() const override { return m_busy; }
    ScannerCapabilities capabilities() const override { return offered; }

    /// A 24-bit BMP of the given size in one colour, as a scanner would deliver it.
    static QByteArray bmpPage(int width, int height, QColor colour = Qt::white);

private:
    void play(const Outcome& outcome);

    int m_listed = 0;
    bool m_frameGiven = false;
    int m_current = -1;
    int m_selected = -1;
    bool m_busy = false;
};

} // namespace vellumo::test
