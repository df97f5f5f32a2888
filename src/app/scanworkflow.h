#pragma once

#include "app/appservices.h"
#include "scanning/devicedetection.h"
#include "scanning/imagepipeline.h"

#include <QObject>

namespace vellumo {

class DevicePanel;
class MainMenuBar;
class PageDocument;
class PercentPanel;

/// Connects the device panel, the scanner and the image pipeline: refresh and detection, the
/// plain scan and the copy. Parameters come from the panels' typed values.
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
    /// Main toolbar button 0; true when the acquisition started.
    bool plainScan();
    /// Main toolbar button 1: scan and print.
    bool copy();

    /// What the controls say as an image arrives.
    PipelineControls pipelineControls() const;

private:
    bool scan(const ImagePipeline::Purpose& purpose);

    const AppServices& m_services;
    DevicePanel& m_devices;
    MainMenuBar& m_menus;
    ImagePipeline m_pipeline;
    DeviceDetection m_detection;
};

} // namespace vellumo
