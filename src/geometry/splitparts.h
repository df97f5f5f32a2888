#pragma once

#include "geometry/splitlayout.h"
#include "geometry/splitpart.h"
#include "platform/result.h"

#include <QImage>
#include <vector>

namespace vellumo {

/// What the split-image window holds: the main image (a copy of the page it was opened on) and
/// its parts in tab order. Tabs count from 0, the main image; tab i > 0 is part i. Operations on
/// tab 0 or on a tab that does not exist do nothing.
class SplitParts {
public:
    /// Rebuilds everything from `page`: the page becomes the main image and is cut into equal
    /// parts; earlier parts, with their crops and turns, are dropped. An empty page leaves no
    /// main image and no parts.
    Status split(const QImage& page, SplitKind kind);
    /// The page becomes the main image, without parts, for parts cut out by hand.
    void startManual(const QImage& page);

    const QImage& mainImage() const { return m_main; }
    int partCount() const { return int(m_parts.size()); }
    bool isPart(int tab) const { return tab >= 1 && tab <= partCount(); }
    const SplitPart& part(int tab) const { return m_parts.at(size_t(tab - 1)); }
    /// What a tab shows; a null image for a tab that does not exist.
    QImage shown(int tab) const;

    /// Appends a part cut out of the main image; its tab is the new last one.
    Status addCut(const QImage& picture);
    /// The part's picture replaced, unturned (a crop of what it showed).
    Status replace(int tab, const QImage& picture);
    Status turn(int tab, float degrees);
    Status correct(int tab);
    /// Every part, in order; a part that fails is left as it was and the rest go on.
    void correctAll();

    /// What "保存当前图片" on the tab saves: its part as shown, nothing on the main image.
    std::vector<QImage> toSave(int tab) const;
    /// What "保存所有图片" saves: every part as shown, in tab order.
    std::vector<QImage> allToSave() const;

private:
    QImage m_main;
    std::vector<SplitPart> m_parts;
};

} // namespace vellumo
