/*
 * Runs the update checks and loads promotion pictures, one fetch at a time through fetchInto with
 * scaled time limits. The automatic check judges the page and emits automaticChecked. Unless the
 * page failed or promotionWanted says no, it then fetches each promotion picture in turn and keeps
 * one entry per source. finish emits promotionLoaded if any entry was kept, then finished. A
 * manual check runs alone, guarded by m_manualRunning, and only emits manualChecked.
 */
#include "updates/updatecheck.h"

#include "imaging/picture.h"
#include "platform/atomicfile.h"
#include "platform/timescale.h"
#include "updates/httpfetch.h"

#include <QBuffer>
#include <QImageReader>

namespace vellumo {

namespace {

/// The picture, or nothing when it is not one or is bigger than a promotion needs; the size is
/// read from the header before any pixels are decoded.
std::optional<QImage> promotionPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the header is read here, so an oversized picture costs no pixel memory; a size that
    // cannot be read is invalid and passes, leaving Picture::fromBytes to decide.
    const QSize size = QImageReader(&buffer).size();
    if (size.width() > UpdateCheck::kMaxPictureSide || size.height() > UpdateCheck::kMaxPictureSide)
        return std::nullopt;
    Result<Picture> picture = Picture::fromBytes(bytes);
    if (!picture || picture->isNull())
        return std::nullopt;
    return picture->image();
}

} // namespace

UpdateCheck::UpdateCheck(UpdateAddresses addresses, QString scratchFolder, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)), m_scratch(std::move(scratchFolder)) {}

void UpdateCheck::fetchInto(const QUrl& url, qint64 maxBytes, std::function<void(const Result<QByteArray>&)> done) {
    fetch(m_network, url, {maxBytes, scaledMs(kIdleTimeoutMs), scaledMs(kOverallTimeoutMs)}, this, std::move(done));
}

UpdateOutcome UpdateCheck::judge(const Result<QByteArray>& fetched, std::optional<UpdatePage>& page) {
    if (!m_scratch.isEmpty())
        writeFileAtomically(m_scratch + QStringLiteral("/trelmo.ini"), fetched ? *fetched : QByteArray());
    // A failed fetch or an unreadable page gives the default outcome.
    if (!fetched)
        return {};
    Result<UpdatePage> read = readUpdatePage(*fetched, m_addresses.checkText);
    if (!read)
        return {};
    page = std::move(read).value();
    // An up-to-date outcome carries no download address; a newer version carries the page's
    // download.
    if (!page->newerVersion())
        return {UpdateVerdict::UpToDate, {}, page->notes};
    return {UpdateVerdict::NewVersion, page->download, page->notes};
}

void UpdateCheck::startAutomatic(std::function<bool()> promotionWanted) {
    m_promotionWanted = std::move(promotionWanted);
    fetchInto(m_addresses.automatic, kMaxUpdatePageBytes,
              [this](const Result<QByteArray>& fetched) { onAutomaticPage(fetched); });
}

bool UpdateCheck::startManual() {
    // A second request while one runs is refused with false and starts nothing.
    if (m_manualRunning)
        return false;
    m_manualRunning = true;
    fetchInto(m_addresses.manual, kMaxUpdatePageBytes, [this](const Result<QByteArray>& fetched) {
        m_manualRunning = false;
        std::optional<UpdatePage> page;
        emit manualChecked(judge(fetched, page));
    });
    return true;
}

void UpdateCheck::onAutomaticPage(const Result<QByteArray>& fetched) {
    std::optional<UpdatePage> page;
    const UpdateOutcome outcome = judge(fetched, page);
    emit automaticChecked(outcome);
    // No pictures are fetched when the page failed or the caller no longer wants them, but finish
    // still emits finished.
    if (!page || (m_promotionWanted && !m_promotionWanted()))
        return finish();
    m_sources = page->promotions;
    m_nextSource = 0;
    m_loaded.clear();
    loadNextPicture();
}

void UpdateCheck::loadNextPicture() {
    // Chained: each picture's callback starts the next, so the fetches run one after another and
    // finish follows the last.
    if (m_nextSource >= m_sources.size())
        return finish();
    fetchInto(m_sources[m_nextSource].picture, kMaxPictureBytes, [this](const Result<QByteArray>& fetched) {
        keepPicture(fetched);
        loadNextPicture();
    });
}

/// An entry whose picture could not be fetched or is no usable picture keeps its place with an
/// empty picture: its turn shows nothing, and its link still opens.
void UpdateCheck::keepPicture(const Result<QByteArray>& fetched) {
    // The index advances before the scratch name is built, so the first picture is saved as AD1.
    const PromotionSource& source = m_sources[m_nextSource++];
    QImage picture;
    if (fetched) {
        if (!m_scratch.isEmpty())
            writeFileAtomically(m_scratch + QStringLiteral("/AD%1").arg(m_nextSource), *fetched);
        if (const std::optional<QImage> usable = promotionPicture(*fetched))
            picture = *usable;
    }
    m_loaded.push_back({picture, source.link});
}

void UpdateCheck::finish() {
    m_finished = true;
    // promotionLoaded is skipped only when no source was listed; entries with empty pictures still
    // count.
    if (!m_loaded.empty())
        emit promotionLoaded(m_loaded);
    emit finished();
}

} // namespace vellumo
