/*
 * Runs recognition on the given pages on the shared workers behind a window-modal progress dialog
 * and hands the collected text layers to done. The progress dialog is the parent of the
 * RecognitionRun and the context of every connection. Deleting the dialog therefore takes the run
 * and its callbacks with it. The end lambda serves both cancel and finish: it stops the run,
 * schedules the dialog for deletion and calls done.
 */
#include "ui/textlayerreading.h"

#include "platform/tr.h"
#include "recognition/recognitionrun.h"

#include <QProgressDialog>
#include <memory>
#include <utility>

namespace vellumo {

void readTextLayers(QWidget* parent, Settings& settings, std::vector<RecognitionWorkers::Load> pages,
                    std::function<void(PdfTextLayers)> done) {
    // The progress range runs from 0 to the number of pages.
    auto* progress = new QProgressDialog(Tr::tr("正在识别文字……"), Tr::tr("取消"), 0, int(pages.size()), parent);
    auto* run = new RecognitionRun(sharedRecognitionWorkers(), progress);
    progress->setWindowTitle(Tr::tr("PDF文字识别"));
    progress->setAccessibleName(Tr::tr("PDF文字识别"));
    progress->setWindowModality(Qt::WindowModal);
    // The dialog shows at once and stays open at its maximum; only end closes it.
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    QObject::connect(run, &RecognitionRun::progressed, progress, &QProgressDialog::setValue);
    // The reading ends once: at "取消", which answers at once (the pages under way finish on the
    // workers and are dropped with the run), or with the last page.
    auto ended = std::make_shared<bool>(false);
    auto end = [progress, run, done, ended](bool cancelled) {
        // exchange returns the old flag, so a second call, such as finished after a cancel,
        // returns here.
        if (std::exchange(*ended, true))
            return;
        run->cancel();
        progress->deleteLater();
        if (cancelled) {
            PdfTextLayers layers;
            layers.cancelled = true;
            done(std::move(layers));
            return;
        }
        std::vector<Result<RecognisedPage>> read;
        // Each entry the run holds is copied into read before collectTextLayers turns them into
        // layers.
        for (const auto& page : run->pages())
            read.push_back(*page);
        done(collectTextLayers(std::move(read), false));
    };
    QObject::connect(progress, &QProgressDialog::canceled, progress, [end] { end(true); });
    // A run that finishes after the dialog was cancelled still reports as cancelled.
    QObject::connect(run, &RecognitionRun::finished, progress, [end, progress] { end(progress->wasCanceled()); });
    run->start(recognitionSetup(settings), pages);
}

} // namespace vellumo
