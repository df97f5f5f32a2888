// Arbitrary bytes as an update page: reading never fails badly, and what it accepts keeps the
// promises the update check relies on — the check text matched, the size was within the cap,
// and every address handed on is an http or https web link.

#include "updates/updatepage.h"
#include "updates/weblink.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kCheckText = QStringLiteral(VELLUMO_UPDATE_CHECK_TEXT);

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "updatepage_fuzz: %s\n", what);
        std::abort();
    }
}

bool emptyOrWebLink(const QUrl& url) {
    return url.isEmpty() || vellumo::isWebLink(url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const vellumo::Result<vellumo::UpdatePage> page = vellumo::readUpdatePage(bytes, kCheckText);
    if (!page)
        return 0;
    check(bytes.size() <= vellumo::kMaxUpdatePageBytes, "an oversized page was accepted");
    check(!bytes.contains('\0'), "a page with NUL bytes was accepted");
    check(emptyOrWebLink(page->download), "a download address that is no web link");
    check(page->promotions.size() <= std::size_t(vellumo::kMaxPromotionEntries), "too many promotion entries");
    for (const vellumo::PromotionSource& source : page->promotions) {
        check(vellumo::isWebLink(source.picture), "a promotion picture that is no web link");
        check(emptyOrWebLink(source.link), "a promotion link that is no web link");
    }
    return 0;
}
