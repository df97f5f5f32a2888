#pragma once

#include "recognition/recognisedpage.h"
#include "recognition/recognitionworkers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellumo {

class Settings;

/// The text layers of a PDF's pages and what kept any of them from being made.
struct PdfTextLayers {
    /// One entry per page; empty when the page gets no layer (or the option is off).
    std::vector<std::optional<RecognisedPage>> pages;
    /// Why pages went without a layer, each reason once (missing language data names its
    /// package); empty when every page was recognised or the option is off.
    QString problem;
    /// The flag was set before every page was read: nothing should be written.
    bool cancelled = false;
};

/// Reads pages for their text layers away from the caller's thread and hands the layers back on
/// it later (`cancelled` when the user stopped the reading).
using TextLayerReader =
    std::function<void(std::vector<RecognitionWorkers::Load> pages, std::function<void(PdfTextLayers)> done)>;

/// Whether "PDF文字识别" is on.
bool pdfRecognitionOn(Settings& settings);

/// The layers of pages read one by one; `cancelled` when the run was cancelled before its end.
PdfTextLayers collectTextLayers(std::vector<Result<RecognisedPage>> pages, bool cancelled);

/// The recognised words of each picture file when "PDF文字识别" is on (nothing otherwise), read on
/// the shared recognition workers with the languages of the settings.
PdfTextLayers recogniseForPdf(const QStringList& files, Settings& settings, const CancelFlag& cancel = {});

/// The setup the settings ask for.
RecognitionSetup recognitionSetup(Settings& settings);

/// writePdf with the layers: a recognition problem is added to the error text as a line of its
/// own, the PDF written without those layers all the same; cancelled layers write nothing.
QString writeLayeredPdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                        const PdfTextLayers& layers);

/// writePdf with the text layers of the settings: the pages are recognised first when the
/// option is on. A recognition problem is added to the error text as a line of its own; the PDF is
/// written without those layers all the same. A cancelled run writes nothing and says so.
QString writeSearchablePdf(const QStringList& imagePaths, const QString& pdfPath, const QString& programDirectory,
                           Settings& settings, const CancelFlag& cancel = {});

} // namespace vellumo
