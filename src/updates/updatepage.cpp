/*
 * Turns the bytes of an update page (INI text in GBK) into an UpdatePage. The page is refused if
 * it is too large or holds a NUL byte, or if section "信息" has a "校验" value different from
 * checkText. Keys are turned into GBK and folded the same way the index folds them before each
 * lookup, and values are decoded back from GBK.
 */
#include "updates/updatepage.h"

#include "platform/tr.h"
#include "settings/gbk.h"
#include "settings/inisyntax.h"
#include "updates/weblink.h"

namespace vellumo {

namespace {

using Section = QHash<QByteArray, QByteArray>;

QString valueOf(const Section& section, const QString& key) {
    return gbk::decode(section.value(inisyntax::folded(gbk::encode(key))));
}

std::vector<PromotionSource> promotionsOf(const Section& section) {
    std::vector<PromotionSource> sources;
    for (int n = 1; n <= kMaxPromotionEntries; ++n) {
        const QString picture = valueOf(section, QStringLiteral("AD%1").arg(n));
        // The first empty "AD" picture ends the scan, so with AD1, AD2 and AD4 present, AD4 is
        // never read.
        if (picture.isEmpty())
            break;
        const QUrl pictureUrl = webLinkOrEmpty(picture);
        if (pictureUrl.isEmpty())
            continue;
        sources.push_back({pictureUrl, webLinkOrEmpty(valueOf(section, QStringLiteral("AD地址%1").arg(n)))});
    }
    return sources;
}

} // namespace

Result<UpdatePage> readUpdatePage(const QByteArray& bytes, const QString& checkText) {
    if (bytes.size() > kMaxUpdatePageBytes)
        return Result<UpdatePage>::failure(Tr::tr("更新信息过大"));
    if (bytes.contains('\0'))
        return Result<UpdatePage>::failure(Tr::tr("更新信息编码错误"));
    const inisyntax::Index index = inisyntax::indexOf(bytes);
    const Section section = index.value(inisyntax::folded(gbk::encode(QStringLiteral("信息"))));
    // An empty checkText is refused before any comparison, so no page can match it.
    if (checkText.isEmpty() || valueOf(section, QStringLiteral("校验")) != checkText)
        return Result<UpdatePage>::failure(Tr::tr("更新信息校验失败"));
    UpdatePage page;
    page.version = valueOf(section, QStringLiteral("版本"));
    page.download = webLinkOrEmpty(valueOf(section, QStringLiteral("下载地址")));
    page.notes = valueOf(section, QStringLiteral("更新内容"));
    page.promotions = promotionsOf(section);
    return page;
}

} // namespace vellumo
