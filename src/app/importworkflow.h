#pragma once

#include "collection/pageimport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QProgressDialog;
class QWidget;

namespace vellumo {

class ImportRun;
class MainMenuBar;
class PageDocument;
class Prompts;
class SaveWorkflow;

/// "导入图片" and files dropped on the main window: every page of the files becomes a scan-list
/// entry (a picture file listed as it is, a PDF page or TIFF frame saved into the save folder by
/// the usual naming and format) and the last one is shown on the board as a scanned page is,
/// turned by "自动调整" (the scanner's clean-up does not apply: the page did not come from it).
/// Pages are read on a worker thread while a cancellable progress window shows; the page is held
/// meanwhile. What cannot be imported is said in one message at the end.
class ImportWorkflow final : public QObject {
    Q_OBJECT
public:
    ImportWorkflow(QWidget* window, Prompts& prompts, PageDocument& document, SaveWorkflow& saving,
                   const MainMenuBar& menus, QObject* parent = nullptr);
    ~ImportWorkflow() override;

    /// Starts importing `paths` in order; refused while the page is held.
    void importFiles(const QStringList& paths);
    bool isRunning() const { return m_run != nullptr; }
    /// The progress window of the import under way, for its cancel button.
    QProgressDialog* progressWindow() const;

Q_SIGNALS:
    /// The last imported page is on the board.
    void pageShown();
    /// The import is over (finished, cancelled, or nothing could be read).
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();
    void take(const ImportedPage& page);
    void listed(const ImportedPage& page);
    void stop();
    void end();

    QWidget* m_window;
    Prompts& m_prompts;
    PageDocument& m_document;
    SaveWorkflow& m_saving;
    const MainMenuBar& m_menus;
    std::unique_ptr<ImportRun> m_run;
    QPointer<QProgressDialog> m_progress;
    ImportedPage m_last;
    bool m_anyListed = false;
    QStringList m_refusals;
};

} // namespace vellumo
