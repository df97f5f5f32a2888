// Brightness ("亮度") on an A4 page at 300 dpi (2480 × 3508): the "完成" step on the full page,
// and what one slider release costs on the reduced preview the panel shows.
#include "benchsupport.h"
#include "collection/brightness.h"
#include "imaging/bmpcodec.h"

#include <benchmark/benchmark.h>

using namespace vellumo;

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr QSize kPreview(224, 316);

const QImage& page() {
    static const QImage image = bench::documentPage(kWidth, kHeight);
    return image;
}

BrightnessChange changeFor(const benchmark::State& state) {
    return {int(state.range(0)), state.range(1) != 0, 30};
}

void label(benchmark::State& state, qint64 pixels) {
    state.SetLabel(state.range(1) ? "忽略白色 A=30" : "every pixel");
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_BrightnessAdjustA4Page(benchmark::State& state) {
    const BrightnessChange change = changeFor(state);
    for (auto _ : state) {
        auto adjusted = adjustBrightness(page(), change);
        benchmark::DoNotOptimize(adjusted->constBits());
    }
    label(state, qint64(kWidth) * kHeight);
}

void BM_BrightnessAdjustA4Bmp(benchmark::State& state) {
    static const QByteArray bmp = encodeBmp(page());
    const BrightnessChange change = changeFor(state);
    for (auto _ : state) {
        auto adjusted = adjustBrightness(bmp, change);
        benchmark::DoNotOptimize(adjusted->constData());
    }
    label(state, qint64(kWidth) * kHeight);
}

void BM_BrightnessSliderRelease(benchmark::State& state) {
    static const QImage preview = page().scaled(kPreview, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const BrightnessChange change = changeFor(state);
    for (auto _ : state) {
        auto adjusted = adjustBrightness(preview, change);
        benchmark::DoNotOptimize(adjusted->constBits());
    }
    label(state, qint64(kPreview.width()) * kPreview.height());
}

// The floor any adjustment that leaves the page alone sets: one plain copy of it.
void BM_CopyA4Page(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(page().copy().constBits());
}

// Opening the panel reduces the page once for the two pictures.
void BM_BrightnessPreviewReduce(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(page().scaled(kPreview, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).constBits());
}

void offsets(benchmark::internal::Benchmark* b) {
    b->Args({20, 0})->Args({-20, 0})->Args({-20, 1})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BrightnessAdjustA4Page)->Apply(offsets);
BENCHMARK(BM_BrightnessAdjustA4Bmp)->Apply(offsets);
BENCHMARK(BM_CopyA4Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrightnessSliderRelease)->Args({-20, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrightnessPreviewReduce)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
