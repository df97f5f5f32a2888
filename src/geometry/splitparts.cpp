/*
 * Keeps the split window's main image and parts, mapping tab i to m_parts[i − 1]. Per-part turns
 * and corrections are handed to turnPart and correctPart. split and startManual reset the parts,
 * addCut appends one and replace swaps one out.
 */
#include "geometry/splitparts.h"

namespace vellumo {

Status SplitParts::split(const QImage& page, SplitKind kind) {
    // Parts are cleared first. If one part cannot be made, the parts cut before it stay and the
    // remaining ones are not made.
    m_parts.clear();
    m_main = page;
    for (const QRect& rect : splitRects(kind, page.size())) {
        Result<SplitPart> part = SplitPart::from(page.copy(rect));
        if (!part)
            return Status::failure(part.error());
        m_parts.push_back(std::move(part).value());
    }
    return {};
}

void SplitParts::startManual(const QImage& page) {
    m_parts.clear();
    m_main = page;
}

QImage SplitParts::shown(int tab) const {
    if (tab == 0)
        return m_main;
    return isPart(tab) ? part(tab).shown : QImage();
}

Status SplitParts::addCut(const QImage& picture) {
    Result<SplitPart> part = SplitPart::from(picture);
    if (!part)
        return Status::failure(part.error());
    m_parts.push_back(std::move(part).value());
    return {};
}

Status SplitParts::replace(int tab, const QImage& picture) {
    if (!isPart(tab))
        return {};
    Result<SplitPart> part = SplitPart::from(picture);
    if (!part)
        return Status::failure(part.error());
    m_parts[size_t(tab - 1)] = std::move(part).value();
    return {};
}

Status SplitParts::turn(int tab, float degrees) {
    return isPart(tab) ? turnPart(m_parts[size_t(tab - 1)], degrees) : Status();
}

Status SplitParts::correct(int tab) {
    return isPart(tab) ? correctPart(m_parts[size_t(tab - 1)]) : Status();
}

void SplitParts::correctAll() {
    for (SplitPart& part : m_parts)
        correctPart(part);
}

std::vector<QImage> SplitParts::toSave(int tab) const {
    if (!isPart(tab))
        return {};
    return {part(tab).shown};
}

std::vector<QImage> SplitParts::allToSave() const {
    std::vector<QImage> pictures;
    for (const SplitPart& part : m_parts)
        pictures.push_back(part.shown);
    return pictures;
}

} // namespace vellumo
