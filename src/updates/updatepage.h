#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <vector>

namespace vellumo {

/// The version this program is; a page naming any other is a different (newer) version.
inline const QString kCurrentVersion = QStringLiteral("VLMO V4.5");
/// Bigger pages are refused unread: the real page is a few hundred bytes.
inline constexpr qsizetype kMaxUpdatePageBytes = 64 * 1024;
/// At most this many promotion entries are taken from a page.
inline constexpr int kMaxPromotionEntries = 16;

/// One promotion entry as the page announces it.
struct PromotionSource {
    QUrl picture;
    QUrl link; ///< empty unless the page gave an http or https address
};

/// The accepted content of section "信息" of an update page.
struct UpdatePage {
    QString version;
    QUrl download; ///< empty unless the page gave an http or https address
    QString notes;
    /// "AD1", "AD2", … up to the first missing key; entries whose picture is no web address
    /// are left out.
    std::vector<PromotionSource> promotions;

    bool newerVersion() const { return version != kCurrentVersion; }
};

/// Reads an update page (INI text in GBK). Refused: more than kMaxUpdatePageBytes, NUL bytes
/// (another encoding such as UTF-16), and any page whose "校验" differs from checkText,
/// which covers garbage, truncated pages and pages in an encoding that changes the key's bytes.
/// An empty checkText accepts nothing.
Result<UpdatePage> readUpdatePage(const QByteArray& bytes, const QString& checkText);

} // namespace vellumo
