#pragma once

#include "app/appservices.h"
#include "app/scanlistpanel.h"
#include "collection/filenaming.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"

#include <QObject>

class QAction;
class QWidget;

namespace vellumo {

class DevicePanel;
class PageDocument;
class SavePanel;

/// Connects the save panel, the scan list with its panel and the custom-name dialog to the
/// save routine.
class SaveWorkflow final : public QObject {
    Q_OBJECT
public:
    SaveWorkflow(QWidget* client, const AppServices& services, PageDocument& document, const DevicePanel& devices,
                 SavePanel& savePanel, QAction* customNamingItem, QObject* parent = nullptr);

    /// Reads the naming state and ticks "自定义命名" to match.
    void restore();

    ScanList& list() { return m_list; }
    ScanListPanel& listPanel() { return m_listPanel; }
    SaveRoutine& routine() { return m_routine; }
    const NamingState& naming() const { return m_naming; }

    /// The save controls as they stand.
    SaveControls saveControls() const;

private:
    void openCustomNameDialog();

    const AppServices& m_services;
    const DevicePanel& m_devices;
    SavePanel& m_savePanel;
    QAction* m_customNamingItem;
    QWidget* m_client;
    NamingState m_naming;
    ScanList m_list;
    ScanListPanel m_listPanel;
    SaveRoutine m_routine;
};

} // namespace vellumo
