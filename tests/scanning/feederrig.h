#pragma once

#include "collection/filenaming.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "scanningrig.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <optional>

namespace vellumo::test {

/// A scanning rig whose pipeline saves feeder sheets into a save folder and lists them.
struct FeederRig : ScanningRig {
    RecordingShell shell;
    ScanList list;
    NamingState naming;
    SaveControls saveControls;
    SaveRoutine routine{{settings, clock, prompts, shell}, list, document, naming, home.program(),
                        [this] { return saveControls; }};

    FeederRig() {
        saveControls.folder = home.root() + QStringLiteral("/saved");
        QDir().mkpath(saveControls.folder);
        QObject::connect(&pipeline, &ImagePipeline::pageHandled, [this](const Acquisition& acquisition) {
            if (acquisition.purpose == Purpose::FeederSheet)
                routine.saveSheet(document.board().image());
        });
    }
    FeederSaving saving() {
        return {[this] { return saveControls.format == 3; }, [this] { saveControls.format = 0; },
                [this] { return saveControls.folder; },
                [this](std::function<void()> then) { routine.afterSheets(std::move(then)); }};
    }
    /// The queued events handled and every sheet handed to saving written and listed.
    void settleSaves() {
        settle();
        routine.waitForSheets();
    }
};

/// The page widths of a PDF in points as pdfinfo reads them; nothing when it cannot.
inline std::optional<std::vector<double>> pdfPageWidths(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("9999"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x"));
    std::vector<double> widths;
    for (auto it = size.globalMatch(out); it.hasNext();)
        widths.push_back(it.next().captured(1).toDouble());
    return widths;
}

} // namespace vellumo::test
