// Geometry tools on an A4 page at 300 dpi (2480 × 3508): the free-angle turn and the deskew.
#include "benchsupport.h"
#include "geometry/freeangleturn.h"
#include "geometry/imageobject.h"
#include "imaging/bmpcodec.h"

#include <benchmark/benchmark.h>

#include <QPainter>

using namespace vellumo;

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

const QByteArray& pageBmp() {
    static const QByteArray bytes = encodeBmp(bench::documentPage(kWidth, kHeight));
    return bytes;
}

// The page as a slightly crooked scan: turned by 3 degrees about its centre on an A4 sheet.
const QByteArray& skewedPageBmp() {
    static const QByteArray bytes = [] {
        QImage sheet(kWidth, kHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter paint(&sheet);
        paint.translate(kWidth / 2.0, kHeight / 2.0);
        paint.rotate(3);
        paint.translate(-kWidth / 2.0, -kHeight / 2.0);
        paint.drawImage(0, 0, bench::documentPage(kWidth, kHeight));
        paint.end();
        return encodeBmp(sheet);
    }();
    return bytes;
}

void BM_FreeAngleTurn13Degrees(benchmark::State& state) {
    for (auto _ : state) {
        auto turned = freeAngleTurn(pageBmp(), 13);
        benchmark::DoNotOptimize(turned.ok());
    }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

// What correction does with one part: load the bytes, straighten, save the bytes.
void BM_DeskewWithCopies(benchmark::State& state) {
    for (auto _ : state) {
        ImageObject object;
        (void)object.loadBytes(skewedPageBmp());
        auto found = object.correct();
        auto saved = object.saveBytes();
        benchmark::DoNotOptimize(saved.ok());
        state.counters["degrees"] = found.ok() ? *found : 0;
    }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

// The parts on their own, to show where the time goes.
void BM_LoadIntoLeptonica(benchmark::State& state) {
    for (auto _ : state) {
        ImageObject object;
        benchmark::DoNotOptimize(object.loadBytes(skewedPageBmp()).ok());
    }
}

void BM_SaveFromLeptonica(benchmark::State& state) {
    ImageObject object;
    (void)object.loadBytes(skewedPageBmp());
    for (auto _ : state)
        benchmark::DoNotOptimize(object.saveBytes().ok());
}

} // namespace

BENCHMARK(BM_FreeAngleTurn13Degrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeskewWithCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoLeptonica)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromLeptonica)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
