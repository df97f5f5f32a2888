#pragma once

#include "app/appservices.h"
#include "app/autocroptool.h"
#include "app/brightnesspanel.h"
#include "app/devicepanel.h"
#include "app/feederworkflow.h"
#include "app/imagetoolbar.h"
#include "app/importworkflow.h"
#include "app/layoutrule.h"
#include "app/maintoolbar.h"
#include "app/percentpanel.h"
#include "app/previewpane.h"
#include "app/promotionpanel.h"
#include "app/savepanel.h"
#include "app/saveworkflow.h"
#include "app/scanworkflow.h"
#include "app/sharingworkflow.h"
#include "app/toolbardispatch.h"
#include "app/updatestatus.h"
#include "document/pagedocument.h"

#include <QMainWindow>

class QLabel;

namespace vellumo {

class MainMenuBar;

/// The application's single window: places the panels at their design places, restores them
/// from the settings file, connects them to the page document and the workflows, and applies
/// the resize rule.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    PageDocument& document() { return m_document; }
    MainMenuBar& menus() { return *m_menus; }
    MainToolbar& toolbar() { return m_toolbar; }
    ImageToolbar& imageTools() { return m_imageTools; }
    DevicePanel& devices() { return m_devices; }
    SavePanel& savePanel() { return m_savePanel; }
    PreviewPane& preview() { return m_preview; }
    BrightnessPanel& brightness() { return m_brightness; }
    PercentPanel& progress() { return m_progress; }
    PromotionPanel& promotion() { return m_promotion; }
    QLabel* updateStatus() const { return m_updateStatus; }
    UpdateStatus& updates() { return m_updates; }
    ScanWorkflow& scanning() { return m_scanning; }
    SaveWorkflow& saving() { return m_saving; }
    ToolbarProcedures& procedures() { return m_dispatch.procedures(); }
    FeederWorkflow& feeder() { return m_feeder; }
    /// The name this machine's scanner is shared under.
    const QString& shareName() const { return m_sharing.shareName(); }
    SharingWorkflow& sharing() { return m_sharing; }
    ImportWorkflow& importing() { return m_import; }

    /// A main toolbar button, as pressed by the user.
    void pressMainButton(MainButton button);
    /// An image-tools button, as pressed by the user.
    void pressImageButton(ImageButton button);
    /// Re-applies the layout rule for the current client size.
    void applyLayout();
    /// Starts the update check in the background; the window never waits for it.
    void startUpdateCheck();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restore();
    void connectControls();
    /// "识别文字": the text of the page on the board in its own window.
    void recogniseText();
    void turnFreely();
    int screenHeight() const;
    MainLayout currentLayout() const;

    AppServices m_services;
    PageDocument m_document;
    QWidget* m_client;
    MainMenuBar* m_menus;
    MainToolbar m_toolbar;
    DevicePanel m_devices;
    SavePanel m_savePanel;
    UpdateCheck m_updateCheck;
    PromotionPanel m_promotion;
    QLabel* m_updateStatus;
    UpdateStatus m_updates;
    ImageToolbar m_imageTools;
    PreviewPane m_preview;
    BrightnessPanel m_brightness;
    PercentPanel m_progress;
    PercentPanel m_waiting;
    ScanWorkflow m_scanning;
    SaveWorkflow m_saving;
    ToolbarDispatch m_dispatch;
    SharingWorkflow m_sharing;
    FeederWorkflow m_feeder;
    ImportWorkflow m_import;
    AutoCropTool m_autoCrop;
    Setting<IdSubMode> m_storedIdSubMode;
};

} // namespace vellumo
