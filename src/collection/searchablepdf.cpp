/*
 * Turns recognition results into per-page PDF text layers and writes PDFs with them, taking the
 * language list and the on/off option from the settings; writeSearchablePdf passes
 * recogniseForPdf's layers to writeLayeredPdf.
 */
#include "collection/searchablepdf.h"

#include "collection/pdfwriter.h"
#include "platform/tr.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

#include <QCoreApplication>

namespace vellumo {

RecognitionSetup recognitionSetup(Settings& settings) {
    // The language list is trimmed of surrounding spaces, and the second member is left at its
    // default.
    return {Setting<QString>(settings, keys::kRecognitionLanguages).value().trimmed(), {}};
}

bool pdfRecognitionOn(Settings& settings) {
    return Setting<bool>(settings, keys::kPdfRecognition).value();
}

PdfTextLayers collectTextLayers(std::vector<Result<RecognisedPage>> pages, bool cancelled) {
    PdfTextLayers layers;
    QStringList problems;
    for (Result<RecognisedPage>& page : pages) {
        if (page) {
            layers.pages.emplace_back(std::move(page).value());
            continue;
        }
        // A failed page still gets an empty slot, so layers.pages stays index-aligned with the
        // input pages; its reason is kept once, however many pages share it.
        layers.pages.emplace_back();
        if (!problems.contains(page.error()))
            problems << page.error();
    }
    layers.cancelled = cancelled;
    layers.problem = problems.join(QStringLiteral("\r\n"));
    return layers;
}

PdfTextLayers recogniseForPdf(const QStringList& files, Settings& settings, const CancelFlag& cancel) {
    if (!pdfRecognitionOn(settings) || files.isEmpty())
        return {};
    // Without a caller flag, a fresh unset one is made, so the run cannot be cancelled and the
    // later load() still has a flag to read.
    const CancelFlag flag = cancel ? cancel : std::make_shared<std::atomic_bool>(false);
    auto pages = recogniseFiles(sharedRecognitionWorkers(), recognitionSetup(settings), files, flag);
    return collectTextLayers(std::move(pages), flag->load());
}

QString writeLayeredPdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                        const PdfTextLayers& layers) {
    // A cancelled reading writes no file and returns a single error line for the PDF path.
    if (layers.cancelled)
        return pdfErrorLine(pdfPath, recognitionCancelledText());
    QString errors = writePdf(imagePaths, pdfPath, programDirectory, layers.pages);
    if (!layers.problem.isEmpty())
        errors += QStringLiteral("\r\n") + Tr::tr("文字识别：") + layers.problem;
    return errors;
}

QString writeSearchablePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                           Settings& settings, const CancelFlag& cancel) {
    return writeLayeredPdf(imagePaths, pdfPath, programDirectory, recogniseForPdf(imagePaths, settings, cancel));
}

} // namespace vellumo
