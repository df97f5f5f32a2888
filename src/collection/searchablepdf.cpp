#include "collection/searchablepdf.h"

#include "collection/pdfwriter.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

#include <QCoreApplication>

namespace vellumo {

RecognitionSetup recognitionSetup(Settings& settings) {
    return {Setting<QString>(settings, keys::kRecognitionLanguages).value().trimmed(), {}};
}

PdfTextLayers recogniseForPdf(const QStringList& files, Settings& settings, const CancelFlag& cancel) {
    PdfTextLayers layers;
    if (!Setting<bool>(settings, keys::kPdfRecognition).value() || files.isEmpty())
        return layers;
    const CancelFlag flag = cancel ? cancel : std::make_shared<std::atomic_bool>(false);
    QStringList problems;
    for (Result<RecognisedPage>& page : recogniseFiles(sharedRecognitionWorkers(), recognitionSetup(settings), files, flag)) {
        if (page) {
            layers.pages.emplace_back(std::move(page).value());
            continue;
        }
        layers.pages.emplace_back();
        if (!problems.contains(page.error()))
            problems << page.error();
    }
    layers.cancelled = flag->load();
    layers.problem = problems.join(QStringLiteral("\r\n"));
    return layers;
}

QString writeSearchablePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                           Settings& settings, const CancelFlag& cancel) {
    const PdfTextLayers layers = recogniseForPdf(imagePaths, settings, cancel);
    if (layers.cancelled)
        return pdfErrorLine(pdfPath, recognitionCancelledText());
    QString errors = writePdf(imagePaths, pdfPath, programDirectory, layers.pages);
    if (!layers.problem.isEmpty())
        errors += QStringLiteral("\r\n") + QCoreApplication::translate("SearchablePdf", "文字识别：") + layers.problem;
    return errors;
}

} // namespace vellumo
