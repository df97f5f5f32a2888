// The automatic crop of an A4 page at 300 dpi (2480 × 3508) holding three turned photos on a
// noisy near-white bed: finding them, and finding and cutting all three out upright.
#include "benchsupport.h"
#include "geometry/autocrop.h"
#include "threephotos.h"

#include <benchmark/benchmark.h>

using namespace vellumo;

namespace {

const QImage& threePhotos() {
    static const QImage page = bench::threePhotosPage();
    return page;
}

void BM_FindThreePhotos(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<FoundItem> found = findItems(threePhotos());
        if (found.size() != 3)
            state.SkipWithError("not three photos found");
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_FindAndCutThreePhotos(benchmark::State& state) {
    for (auto _ : state) {
        for (const FoundItem& item : findItems(threePhotos())) {
            auto cut = cutItem(threePhotos(), item);
            benchmark::DoNotOptimize(cut.ok());
        }
    }
}

} // namespace

BENCHMARK(BM_FindThreePhotos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAndCutThreePhotos)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
