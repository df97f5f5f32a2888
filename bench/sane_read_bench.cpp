// Raw read time of the demo scanner's A4 page at 300 dpi against the same read with our
// conversion to a 24-bit BMP; the conversion should add less than a tenth.
#include "platform/sane/pageassembler.h"
#include "platform/sane/saneoptions.h"

#include <benchmark/benchmark.h>
#include <sane/sane.h>

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

using namespace vellumo;

namespace {

struct Device {
    SANE_Handle handle = nullptr;
    Device(const char* mode, int depth) {
        SANE_Int version = 0;
        sane_init(&version, nullptr);
        if (sane_open("test:0", &handle) != SANE_STATUS_GOOD)
            return;
        SaneOptions options(handle);
        options.set(QStringLiteral("mode"), QString::fromLatin1(mode));
        options.set(QStringLiteral("depth"), depth);
        options.set(QStringLiteral("resolution"), 300);
        options.set(QStringLiteral("br-x"), 210.0);
        options.set(QStringLiteral("br-y"), 297.0);
    }
    ~Device() {
        if (handle)
            sane_close(handle);
        sane_exit();
    }
};

// The same discipline as the scanner: the frame's last byte is read only after the backend's
// reader thread has ended, since the backend cancels it asynchronously on that read.
std::set<std::string> readerThreads() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "vellumo-bench")
            ids.insert(task.path().filename().string());
    }
    return ids;
}

void awaitReaderEnd(const std::set<std::string>& before) {
    for (int i = 0; i < 1250; ++i) {
        const auto now = readerThreads();
        if (std::includes(before.begin(), before.end(), now.begin(), now.end()))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// One page; with `convert` every chunk also goes through the page assembler.
void scanPage(benchmark::State& state, SANE_Handle handle, bool convert) {
    std::vector<SANE_Byte> buffer(256 * 1024);
    std::size_t bytes = 0;
    pthread_setname_np(pthread_self(), "vellumo-bench");
    for (auto _ : state) {
        const auto before = readerThreads();
        if (sane_start(handle) != SANE_STATUS_GOOD) {
            state.SkipWithError("sane_start failed");
            return;
        }
        SANE_Parameters p{};
        sane_get_parameters(handle, &p);
        PageAssembler page(300);
        if (convert)
            page.beginFrame({p.format == SANE_FRAME_RGB ? FrameFormat::Kind::Rgb : FrameFormat::Kind::Gray, p.depth,
                             p.bytes_per_line, p.pixels_per_line, p.lines});
        const std::int64_t expected = std::int64_t(p.bytes_per_line) * p.lines;
        std::int64_t received = 0;
        SANE_Int length = 0;
        for (;;) {
            std::int64_t ask = std::int64_t(buffer.size());
            if (received < expected) {
                if (expected - received <= 1)
                    awaitReaderEnd(before);
                else
                    ask = std::min(ask, expected - received - 1);
            }
            if (sane_read(handle, buffer.data(), SANE_Int(ask), &length) != SANE_STATUS_GOOD)
                break;
            received += length;
            bytes += std::size_t(length);
            if (convert)
                page.append(buffer.data(), std::size_t(length));
        }
        sane_cancel(handle);
        if (convert) {
            auto bmp = page.finish();
            if (!bmp.ok() || bmp->size() != 54 + qsizetype((p.pixels_per_line * 3 + 3) & ~3) * p.lines)
                state.SkipWithError("conversion failed");
            benchmark::DoNotOptimize(bmp);
        }
        state.counters["lines"] = p.lines;
        state.counters["width"] = p.pixels_per_line;
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}

void A4Colour(benchmark::State& state) {
    Device device("Color", 8);
    scanPage(state, device.handle, state.range(0) != 0);
}

void A4LineArt(benchmark::State& state) {
    Device device("Gray", 1);
    scanPage(state, device.handle, state.range(0) != 0);
}

} // namespace

// Argument 0: raw read only; 1: read and convert to BMP.
BENCHMARK(A4Colour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(A4LineArt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char** argv) {
    // The demo configuration alone, so no system backend can probe the network.
    setenv("SANE_CONFIG_DIR", VELLUMO_SANE_DEMO_SOURCE, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
