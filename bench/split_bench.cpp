// The split-image window on an A4 page at 300 dpi (2480 × 3508): cutting the page into ninths
// and showing the first part, and a free turn of a quarter-page part as a mouse release asks.
#include "app/splitwindow.h"
#include "benchsupport.h"
#include "geometry/splitpart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

using namespace vellumo;

namespace {

const QImage& page() {
    static const QImage picture = bench::documentPage();
    return picture;
}

// The window as the user sees it after "九等份": every part cut and kept, tab "图片1" shown
// and painted.
void BM_NinthsAndFirstPartShown(benchmark::State& state) {
    bench::SilentPrompts prompts;
    SplitWindow window(page(), {SplitKind::Quarters, false}, {prompts, {}});
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.press(SplitButton::Ninths);
        window.tabs()->setCurrentIndex(1);
        window.repaint();
    }
}

// A turn by the mouse of a quarter of the page: the free-angle turn of its unturned source into
// the picture the board then shows.
void BM_FreeTurnOfAQuarterPart(benchmark::State& state) {
    const SplitPart quarter = SplitPart::from(page().copy(0, 0, page().width() / 2, page().height() / 2)).value();
    for (auto _ : state) {
        SplitPart part = quarter;
        benchmark::DoNotOptimize(turnPart(part, 13).ok());
    }
}

} // namespace

BENCHMARK(BM_NinthsAndFirstPartShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTurnOfAQuarterPart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
