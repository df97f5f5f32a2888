#pragma once

#include "platform/result.h"
#include "updates/promotionentry.h"
#include "updates/updateaddresses.h"
#include "updates/updatepage.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace vellumo {

enum class UpdateVerdict { Failed, UpToDate, NewVersion };

/// What one check found out.
struct UpdateOutcome {
    UpdateVerdict verdict = UpdateVerdict::Failed;
    QUrl download; ///< for a new version; may be empty
    QString notes; ///< "更新内容"
};

/// Fetches the update page without blocking the window: every result arrives later from the
/// event loop as a signal. The automatic check then loads the promotion pictures of an accepted
/// page. Each check overwrites "trelmo.ini" in the scratch folder with the fetched bytes (empty
/// when the fetch failed); promotion pictures are kept there as "AD1", "AD2", ….
/// Destroying the check abandons what is still on the way (its network manager deletes the
/// replies, which then finish no more); no signal follows.
class UpdateCheck final : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleTimeoutMs = 10000;
    /// However slowly bytes keep coming, a fetch ends after this.
    static constexpr int kOverallTimeoutMs = 60000;
    /// Promotion pictures bigger than this, in bytes or on either side, are left out undecoded.
    static constexpr qint64 kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 2048;

    /// An empty scratch folder keeps everything in memory.
    UpdateCheck(UpdateAddresses addresses, QString scratchFolder, QObject* parent = nullptr);

    /// Runs once per start. `promotionWanted` is asked when an accepted page has been read.
    void startAutomatic(std::function<bool()> promotionWanted);
    /// False (and nothing started) while a manual check is still running.
    bool startManual();
    /// Set when the automatic check, promotion included, has ended.
    bool isFinished() const { return m_finished; }
    const UpdateAddresses& addresses() const { return m_addresses; }

signals:
    void automaticChecked(const vellumo::UpdateOutcome& outcome);
    void promotionLoaded(const std::vector<vellumo::PromotionEntry>& entries);
    void finished();
    void manualChecked(const vellumo::UpdateOutcome& outcome);

private:
    UpdateOutcome judge(const Result<QByteArray>& fetched, std::optional<UpdatePage>& page);
    void onAutomaticPage(const Result<QByteArray>& fetched);
    void loadNextPicture();
    void keepPicture(const Result<QByteArray>& fetched);
    void finish();
    void fetchInto(const QUrl& url, qint64 maxBytes, std::function<void(const Result<QByteArray>&)> done);

    UpdateAddresses m_addresses;
    QString m_scratch;
    QNetworkAccessManager m_network;
    std::function<bool()> m_promotionWanted;
    std::vector<PromotionSource> m_sources;
    std::size_t m_nextSource = 0;
    std::vector<PromotionEntry> m_loaded;
    bool m_finished = false;
    bool m_manualRunning = false;
};

} // namespace vellumo
