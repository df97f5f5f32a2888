#pragma once

#include "app/appservices.h"
#include "scanning/backgroundcalibration.h"
#include "scanning/feederbatch.h"
#include "scanning/feederrun.h"
#include "scanning/idcard.h"

#include <QObject>

class QWidget;

namespace vellumo {

class DevicePanel;
class MainMenuBar;
class MainToolbar;
class PageDocument;
class PercentPanel;
class SavePanel;
class SaveWorkflow;
class ScanWorkflow;
struct ToolbarProcedures;

/// Connects the procedures of several acquisitions in a row to the main window: the ID cards
/// of buttons 2 and 5, the feeder batch of button 4 with its two windows, and background
/// calibration with its menu item and its place in the clean-up pass.
class FeederWorkflow final : public QObject {
    Q_OBJECT
public:
    struct Panels {
        QWidget* window;
        PageDocument& document;
        DevicePanel& devices;
        MainMenuBar& menus;
        MainToolbar& toolbar;
        SavePanel& savePanel;
        PercentPanel& progress;
        ScanWorkflow& scanning;
        SaveWorkflow& saving;
    };

    FeederWorkflow(const AppServices& services, Panels panels, ToolbarProcedures& procedures);

    IdCard& idCard() { return m_idCard; }
    FeederBatch& feederBatch() { return m_batch; }
    FeederRun& feederRun() { return m_run; }
    BackgroundCalibration& calibration() { return m_calibration; }

    /// Button 4: the batch of the feeder mode ticked, with its modal window.
    void runFeederBatch();

private:
    IdCardControls idCardControls() const;
    FeederControls feederControls() const;
    FeederSaving feederSaving() const;
    void runFeederMode2();
    void endFeederMode2();

    const AppServices& m_services;
    Panels m_p;
    IdCard m_idCard;
    FeederBatch m_batch;
    FeederRun m_run;
    BackgroundCalibration m_calibration;
};

} // namespace vellumo
