// One long-image composition per process, for bench/composer_compare.sh:
//   composeonce pages <folder>                       ten 1240 × 1754 JPEG pages (page01.jpg …)
//   composeonce long <width> <max> <out.bmp> <files…> the composer's layout and band writing
//   composeonce idle                                 loads the same libraries and does nothing
// The naming wait of the composer is left out: it waits, it does not work.
#include "benchsupport.h"
#include "composer/compositionplan.h"
#include "composer/outputwriting.h"
#include "imaging/imageconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace vellumo;

namespace {

int writePages(const QString& folder) {
    QDir().mkpath(folder);
    for (int i = 1; i <= 10; ++i) {
        auto jpeg = encodeJpeg(bench::noisyScanPage(1240, 1754, quint32(4711 + i)), 85);
        QFile file(QStringLiteral("%1/page%2.jpg").arg(folder).arg(i, 2, 10, QLatin1Char('0')));
        if (!jpeg || !file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size())
            return 1;
    }
    return 0;
}

int composeLong(int width, int maximum, const QString& out, const QStringList& files) {
    std::vector<InputRow> rows;
    std::vector<std::optional<QSize>> sizes;
    for (const QString& file : files) {
        rows.push_back({QString(), file, imageFileSize(file), false});
        sizes.push_back(rows.back().size);
    }
    const CompositionPlan plan = planComposition(ComposeAxis::Long, width, maximum, sizes);
    std::vector<int> unreadable;
    for (size_t i = 0; i < plan.outputs.size(); ++i) {
        const QString path = i == 0 ? out : out + QLatin1Char('.') + QString::number(i + 1);
        if (const Status s = writePlannedOutput(plan.outputs[i], ComposeAxis::Long, rows, path, unreadable); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
    }
    return unreadable.empty() && plan.unmeasured.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("pages"))
        return writePages(args[2]);
    if (args.size() >= 6 && args[1] == QLatin1String("long"))
        return composeLong(args[2].toInt(), args[3].toInt(), args[4], args.mid(5));
    if (args.size() == 2 && args[1] == QLatin1String("idle"))
        return 0;
    std::fprintf(stderr, "usage: composeonce pages <folder> | long <width> <max> <out.bmp> <files...> | idle\n");
    return 2;
}
