#pragma once

#include "app/maincontext.h"
#include "app/toolbardispatch.h"
#include "app/layoutrule.h"
#include "app/saveworkflow.h"
#include "app/scanworkflow.h"

#include <QMainWindow>

namespace vellumo {

/// The application's single window: builds the controls at their design places, restores
/// them from the settings file, connects their handlers and applies the resize rule.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppServices& services, QWidget* parent = nullptr);

    MainContext& context() { return m_context; }
    ScanWorkflow& scanning() { return *m_scanning; }
    SaveWorkflow& saving() { return *m_saving; }
    ToolbarProcedures& procedures() { return m_procedures; }

    /// Main toolbar button `index`, as pressed by the user.
    void pressMainButton(int index);
    /// Re-applies the layout rule for the current client size.
    void applyLayout();

Q_SIGNALS:
    /// The rulers and scroll ranges need redrawing after a layout change.
    void layoutApplied();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectToolbars();
    MainLayout currentLayout() const;

    MainContext m_context;
    ToolbarProcedures m_procedures;
    ScanWorkflow* m_scanning = nullptr;
    SaveWorkflow* m_saving = nullptr;
};

} // namespace vellumo
