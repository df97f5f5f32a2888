// Picture facilities on an A4 page at 300 dpi (2480 × 3508), the size every scan and save handles.
#include "benchsupport.h"
#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace vellumo;

namespace {

// A4 at 300 dpi: 210 mm is about 8.27 in, × 300 ≈ 2480 px; 297 mm is about 11.69 in, × 300 ≈ 3508
// px.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

const QImage& page() {
    // Made once on first use and kept for the process, so building the page stays out of every
    // timed loop.
    static const QImage image = bench::documentPage(kWidth, kHeight);
    return image;
}

const QByteArray& pageBmp() {
    // Encoded once from the same page, giving the decode benchmark a fixed input.
    static const QByteArray bytes = encodeBmp(page());
    return bytes;
}

void setPixelsProcessed(benchmark::State& state) {
    // Items are pixels, so the report shows a pixel rate: each iteration counts 2480 × 3508 =
    // 8,699,840 pixels.
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

void BM_BmpDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto image = decodeBmp(pageBmp());
        // Testing ok() keeps the decode result in use so the call is not optimised away.
        benchmark::DoNotOptimize(image.ok());
    }
    setPixelsProcessed(state);
}

void BM_BmpEncode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeBmp(page()).size());
    setPixelsProcessed(state);
}

void BM_JpegEncodeQuality80(benchmark::State& state) {
    // Holds the output size of the last iteration, reported as the bytes counter to show the
    // encoded size.
    qsizetype size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = encodeJpeg(page(), 80).value().size());
    state.counters["bytes"] = double(size);
    setPixelsProcessed(state);
}

void BM_PngEncode(benchmark::State& state) {
    qsizetype size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = encodePng(page()).value().size());
    state.counters["bytes"] = double(size);
    setPixelsProcessed(state);
}

// The whole save path as the converter runs it: read the BMP file, decode, encode, write.
void BM_ConvertBmpFileToJpeg80(benchmark::State& state) {
    QTemporaryDir dir;
    const QString source = dir.filePath("page.bmp");
    QFile file(source);
    // The source file is written once before timing, so each iteration measures only the
    // converter's own read, decode, encode and write.
    if (!file.open(QIODevice::WriteOnly) || file.write(pageBmp()) != pageBmp().size()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    file.close();
    for (auto _ : state) {
        // Each iteration writes to the same page.jpg; a failure skips the benchmark with an error
        // and leaves the loop at once.
        if (convertBmpToJpeg(source, dir.filePath("page.jpg"), 80) != kConversionOk) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    setPixelsProcessed(state);
}

void BM_QuarterTurn(benchmark::State& state) {
    // Converted to a Bitmap outside the loop, so only the turn is timed.
    const Bitmap bitmap = Bitmap::fromImage(page()).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmap.quarterTurn(true).width());
    setPixelsProcessed(state);
}

void BM_FreeTurn3Degrees(benchmark::State& state) {
    const Bitmap bitmap = Bitmap::fromImage(page()).value();
    // A small free angle of 3 degrees, with the colour 0xFFFFFF given to the turn; the width is
    // read so the result is used.
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmap.rotated(3, 0xFFFFFF).value().width());
    setPixelsProcessed(state);
}

} // namespace

BENCHMARK(BM_BmpDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeQuality80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertBmpFileToJpeg80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTurn3Degrees)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
