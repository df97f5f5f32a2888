/*
 * Wires the save panel, the scan list with its panel and the custom-name dialog to one
 * SaveRoutine. The routine pulls save options through saveControls when it needs them, reading the
 * save panel and the device panel at that moment. PDF text layers are read through readTextLayers.
 */
#include "app/saveworkflow.h"

#include "app/devicepanel.h"
#include "app/savepanel.h"
#include "ui/customnamedialog.h"
#include "ui/textlayerreading.h"

#include <QAction>
#include <QPushButton>

namespace vellumo {

// Member declaration order matters here. m_naming and m_list are declared before m_listPanel and
// m_routine, so both exist when passed in. Moving them below those members would hand over objects
// not yet constructed.
SaveWorkflow::SaveWorkflow(QWidget* client, const AppServices& services, PageDocument& document,
                           const DevicePanel& devices, SavePanel& savePanel, QAction* customNamingItem,
                           QObject* parent)
    : QObject(parent), m_services(services), m_devices(devices), m_savePanel(savePanel),
      m_customNamingItem(customNamingItem), m_client(client),
      m_listPanel(client, m_list, services.shell, services.prompts),
      m_routine({services.settings, services.clock, services.prompts, services.shell}, m_list, document,
                m_naming, services.programDirectory, [this] { return saveControls(); }) {
    m_routine.setTextReader(
        [this](std::vector<RecognitionWorkers::Load> pages, std::function<void(PdfTextLayers)> done) {
            // The reader is given the client's top-level window along with the settings.
            readTextLayers(m_client->window(), m_services.settings, std::move(pages), std::move(done));
        });
    connect(savePanel.manualSave(), &QPushButton::clicked, this, [this] { m_routine.manualSave(); });
    connect(savePanel.saveAndOpen(), &QPushButton::clicked, this, [this] { m_routine.saveAndOpenFolder(); });
    connect(customNamingItem, &QAction::triggered, this, &SaveWorkflow::openCustomNameDialog);
}

void SaveWorkflow::restore() {
    m_naming = NamingState::fromSettings(m_services.settings);
    m_customNamingItem->setChecked(m_naming.customNaming);
}

SaveControls SaveWorkflow::saveControls() const {
    SaveControls controls;
    controls.folder = m_savePanel.folder();
    controls.format = m_savePanel.format();
    controls.qualityPosition = m_savePanel.qualityPosition();
    const ScanControls scan = m_devices.controls();
    controls.pixelWidth = scan.pixelWidthText;
    controls.pixelHeight = scan.pixelHeightText;
    return controls;
}

void SaveWorkflow::openCustomNameDialog() {
    // Only the dialog's buttons change the check mark, not the click on the item itself.
    CustomNameDialog dialog(m_services.settings, m_naming, m_services.prompts, m_client->window());
    dialog.exec();
    // exec blocks until the dialog closes. The check mark is then taken from m_naming, whatever
    // state the dialog left there.
    m_customNamingItem->setChecked(m_naming.customNaming);
}

} // namespace vellumo
