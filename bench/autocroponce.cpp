// One automatic crop as a whole process, for bench/autocrop_compare.sh:
//   autocroponce make <page.png>          writes the A4 page with three turned photos
//   autocroponce crop <page.png> <folder>  finds the photos and writes each upright as PNG
#include "geometry/autocrop.h"
#include "imaging/picture.h"
#include "threephotos.h"

#include <QGuiApplication>

#include <cstdio>

using namespace vellumo;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("make"))
        return bench::threePhotosPage().save(args[2]) ? 0 : 1;
    if (args.size() != 4 || args[1] != QLatin1String("crop")) {
        std::fprintf(stderr, "usage: autocroponce make <page.png> | crop <page.png> <folder>\n");
        return 2;
    }
    const auto page = Picture::fromFile(args[2]);
    if (!page)
        return 1;
    int n = 0;
    for (const FoundItem& item : findItems(page->image())) {
        const auto cut = cutItem(page->image(), item);
        if (!cut || !cut->save(QStringLiteral("%1/item%2.png").arg(args[3]).arg(++n)))
            return 1;
    }
    return n == 3 ? 0 : 1;
}
