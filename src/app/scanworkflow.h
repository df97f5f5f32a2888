#pragma once

#include "app/appservices.h"
#include "scanning/devicedetection.h"
#include "scanning/imagepipeline.h"
#include "scanning/pagewait.h"

#include <QObject>

namespace vellumo {

class DevicePanel;
class MainMenuBar;
class PageDocument;
class PercentPanel;

/// Connects the device panel, the scanner and the image pipeline: refresh and detection, the
/// plain scan with its automatic save, and the copy. Parameters come from the panels' typed
/// values, read once when a scan starts.
class ScanWorkflow final : public QObject {
    Q_OBJECT
public:
    ScanWorkflow(const AppServices& services, PageDocument& document, DevicePanel& devices, MainMenuBar& menus,
                 PercentPanel& progress, QObject* parent = nullptr);

    ImagePipeline& pipeline() { return m_pipeline; }

    /// "刷新": the local devices, reselecting the last chosen one; detection when there is none.
    void refresh();
    /// "检测".
    void detectDevices();
    /// Main toolbar button 0; true when the acquisition started. With `autoSave` the page is
    /// saved once it has come; the job holds the page until then, at most 100 one-second steps.
    bool plainScan(bool autoSave);
    /// Main toolbar button 1: scan and print.
    bool copy();

    /// Saves the page the board shows; set by the window, which owns the save routine.
    std::function<void(const QImage& page)> automaticSave;

private:
    PipelineControls pipelineControls() const;
    void onAutoSaveWait(PageWait::Outcome outcome);
    void onPageHandled(const Acquisition& acquisition, const QImage& page);

    const AppServices& m_services;
    PageDocument& m_document;
    DevicePanel& m_devices;
    MainMenuBar& m_menus;
    ImagePipeline m_pipeline;
    DeviceDetection m_detection;
    PageWait m_autoSaveWait;
};

} // namespace vellumo
