#pragma once

#include "platform/result.h"
#include "scanning/acquisition.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace vellumo {

class ImagePipeline;
class MainMenuBar;
class PageDocument;
class Prompts;
class SaveWorkflow;

/// "自动裁切" on the current page, and after every plain scan while "扫描后自动裁切" is ticked:
/// finds the documents, cards or photos on the page against the bed (the device's captured
/// empty-bed data for the scan's resolution when there is some), straightens and cuts each.
/// One found replaces the page (a new rotation base, as "裁减" does); several are each saved and
/// listed, as the split window's parts are, and the board shows the first; none leaves the
/// page and says so.
class AutoCropTool final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Prompts& prompts;
        PageDocument& document;
        SaveWorkflow& saving;
        const MainMenuBar& menus;
        QString programDirectory;
        /// The device text and resolution text the scanner controls hold now.
        std::function<std::pair<QString, QString>()> currentDevice;
    };

    AutoCropTool(Collaborators collaborators, ImagePipeline& pipeline, QObject* parent = nullptr);

    /// The button: crops the current page.
    void crop();
    /// Whether the page the automatic save is about to write was cropped into several items that
    /// have been saved already; asking clears it.
    bool takeSavedParts();

private:
    void cropPage(const QString& deviceText, const QString& resolutionText);
    QImage emptyBed(const QString& deviceText, const QString& resolutionText) const;

    Collaborators m_c;
    bool m_savedParts = false;
};

} // namespace vellumo
