/*
 * Cuts the found items out of the current page, on request or after each plain scan while the menu
 * option is ticked. Each handled page clears m_savedParts, then cropPage runs with that scan's
 * device and resolution; crop() takes them from currentDevice instead. cropPage replaces the page
 * with the first cut. When there are several cuts, it saves all of them and sets the flag that
 * takeSavedParts reads and clears.
 */
#include "app/autocroptool.h"

#include "app/mainmenubar.h"
#include "app/saveworkflow.h"
#include "document/pagedocument.h"
#include "geometry/autocrop.h"
#include "imaging/picture.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "scanning/backgroundcalibration.h"
#include "scanning/imagepipeline.h"

#include <QFileInfo>

namespace vellumo {

AutoCropTool::AutoCropTool(Collaborators collaborators, ImagePipeline& pipeline, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)) {
    // Runs while the page is handled, before the automatic save, which waits for the event loop.
    connect(&pipeline, &ImagePipeline::pageHandled, this, [this](const Acquisition& acquisition, const QImage&) {
        m_savedParts = false;
        if (acquisition.purpose == Purpose::Plain && m_c.menus.autoCropAfterScan())
            cropPage(acquisition.controls.deviceText, acquisition.controls.resolutionText);
    });
}

void AutoCropTool::crop() {
    // With no currentDevice, both texts are empty, so no bed picture is used.
    const auto [device, resolution] = m_c.currentDevice ? m_c.currentDevice() : std::pair<QString, QString>();
    cropPage(device, resolution);
}

bool AutoCropTool::takeSavedParts() {
    // Returns the flag and resets it, so a second call gives false.
    return std::exchange(m_savedParts, false);
}

// Gives a null image when no device is named, or when its background data file is missing or will
// not load.
QImage AutoCropTool::emptyBed(const QString& deviceText, const QString& resolutionText) const {
    if (deviceText.isEmpty())
        return {};
    const QString file = backgroundDataFile(m_c.programDirectory, deviceText, resolutionText);
    if (!QFileInfo::exists(file))
        return {};
    const auto bed = Picture::fromFile(file);
    return bed ? bed->image() : QImage();
}

void AutoCropTool::cropPage(const QString& deviceText, const QString& resolutionText) {
    const QImage page = m_c.document.currentImage();
    if (page.isNull())
        return;
    const std::vector<FoundItem> found = findItems(page, emptyBed(deviceText, resolutionText));
    if (found.empty()) {
        m_c.prompts.message(Tr::tr("未在图片中找到文档、卡片或照片，图片保持不变"), PromptIcon::Information);
        return;
    }
    std::vector<QImage> cuts;
    // A failed cut stops with its error before the page is replaced, so the page stays as it was.
    for (const FoundItem& item : found) {
        Result<QImage> cut = cutItem(page, item);
        if (!cut) {
            m_c.prompts.message(cut.error(), PromptIcon::Error);
            return;
        }
        cuts.push_back(std::move(cut).value());
    }
    // Copied before the list is moved into the save, which also saves this first item.
    const QImage first = cuts.front();
    m_c.document.replacePage(first);
    if (cuts.size() > 1) {
        m_c.saving.routine().savePictures(std::move(cuts), [](PicturesSaved) {}); // a failure has said why
        m_savedParts = true;
    }
}

} // namespace vellumo
