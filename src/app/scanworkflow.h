#pragma once

#include "app/previewview.h"
#include "document/compositionboard.h"
#include "scanning/devicedetection.h"
#include "scanning/imagepipeline.h"

#include <QObject>

namespace vellumo {

struct MainContext;

/// Connects the device list, the scanner, the image pipeline and the preview to the main window.
class ScanWorkflow final : public QObject {
    Q_OBJECT
public:
    explicit ScanWorkflow(MainContext& context, QObject* parent = nullptr);

    CompositionBoard& board() { return m_board; }
    PreviewView& preview() { return m_preview; }
    ImagePipeline& pipeline() { return m_pipeline; }

    /// "刷新": the local devices, reselecting the last chosen one; detection when there is none.
    void refresh();
    /// "检测".
    void detectDevices();
    /// Main toolbar button 0.
    void plainScan();
    /// Main toolbar button 1: scan and print.
    void copy();

    /// The scan controls as they stand.
    ScanParameters scanParameters() const;
    PipelineControls pipelineControls() const;

private:
    void showProgress(bool shown);

    MainContext& m_c;
    CompositionBoard m_board;
    PreviewView m_preview;
    ImagePipeline m_pipeline;
    DeviceDetection m_detection;
};

} // namespace vellumo
