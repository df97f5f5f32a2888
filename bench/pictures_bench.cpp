// Picture facilities on an A4 page at 300 dpi (2480 × 3508), the size every scan and save handles.
// `pictures_bench --write-page <file.bmp>` only writes the page, for comparisons with other tools.
#include "platform/bitmap.h"
#include "platform/bmpcodec.h"
#include "platform/imageconverter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>

using namespace vellumo;

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// Looks like a scanned letter: off-white paper with a little sensor noise, lines of dark
// "words", a coloured letterhead and a photo-like gradient block.
QImage documentPage() {
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator rng(4711);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = int(rng.bounded(5)) - 2;
            row[x] = qRgb(250 + n, 249 + n, 246 + n);
        }
    }
    QPainter p(&page);
    p.fillRect(200, 150, 900, 180, QColor(30, 80, 160));
    QLinearGradient gradient(1500, 400, 2300, 1000);
    gradient.setColorAt(0, QColor(200, 120, 40));
    gradient.setColorAt(1, QColor(40, 150, 90));
    p.fillRect(1500, 400, 800, 600, gradient);
    for (int line = 0; line < 90; ++line) {
        int x = 200;
        const int y = 1150 + line * 24;
        while (x < 2250) {
            const int word = 30 + int(rng.bounded(140));
            p.fillRect(x, y, qMin(word, 2280 - x), 14, QColor(25, 25, 28));
            x += word + 18;
        }
    }
    p.end();
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    return page;
}

const QImage& page() {
    static const QImage image = documentPage();
    return image;
}

const QByteArray& pageBmp() {
    static const QByteArray bytes = encodeBmp(page());
    return bytes;
}

void setPixelsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

void BM_BmpDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto image = decodeBmp(pageBmp());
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
    if (!file.open(QIODevice::WriteOnly) || file.write(pageBmp()) != pageBmp().size()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    file.close();
    for (auto _ : state) {
        if (convertBmpToJpeg(source, dir.filePath("page.jpg"), 80) != kConversionOk) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    setPixelsProcessed(state);
}

void BM_QuarterTurn(benchmark::State& state) {
    const Bitmap bitmap = Bitmap::fromImage(page()).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmap.quarterTurn(true).width());
    setPixelsProcessed(state);
}

void BM_FreeTurn3Degrees(benchmark::State& state) {
    const Bitmap bitmap = Bitmap::fromImage(page()).value();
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
    if (argc == 3 && std::strcmp(argv[1], "--write-page") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        return out.open(QIODevice::WriteOnly) && out.write(pageBmp()) == pageBmp().size() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
