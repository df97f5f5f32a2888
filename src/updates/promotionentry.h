#pragma once

#include <QImage>
#include <QUrl>

namespace vellumo {

/// A loaded promotion: its picture and the web link a press on it opens (may be empty).
struct PromotionEntry {
    QImage picture;
    QUrl link;
};

} // namespace vellumo
