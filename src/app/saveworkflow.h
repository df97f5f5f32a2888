#pragma once

#include "collection/saveroutine.h"
#include "app/scanlistpanel.h"
#include "collection/scanlist.h"

#include <QObject>

namespace vellumo {

class CompositionBoard;
struct MainContext;

/// Connects the save controls, the scan list, its preview box and the custom-name dialog.
class SaveWorkflow final : public QObject {
    Q_OBJECT
public:
    SaveWorkflow(MainContext& context, CompositionBoard& board, QObject* parent = nullptr);

    ScanList& list() { return m_list; }
    ScanListPanel& listPanel() { return m_listPanel; }
    SaveRoutine& routine() { return m_routine; }

    /// The "保存设置" controls as they stand.
    SaveControls saveControls() const;

private:
    void openCustomNameDialog();

    MainContext& m_c;
    ScanList m_list;
    ScanListPanel m_listPanel;
    SaveRoutine m_routine;
};

} // namespace vellumo
