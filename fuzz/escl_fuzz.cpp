// The eSCL server's request reader and ScanSettings reader: any bytes give a verdict, never a
// crash; an incomplete request never exceeds the caps, and accepted settings are within range.
#include "escl/esclxml.h"
#include "escl/httprequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vellumo::HttpLimits limits{256, 1024, 4096};
    const vellumo::HttpParse parsed = vellumo::parseHttpRequest(bytes, limits);
    using State = vellumo::HttpParse::State;
    if (parsed.state == State::Incomplete && bytes.size() > limits.requestLine + limits.headers + limits.body + 8)
        std::abort();
    if (parsed.state == State::Complete &&
        (parsed.consumed > bytes.size() || parsed.request.body.size() > limits.body || !parsed.request.path.startsWith('/')))
        std::abort();
    if (parsed.state == State::Failed && parsed.failure < 400)
        std::abort();

    const auto settings = vellumo::readScanSettings(bytes);
    if (settings && (settings->resolution < 1 || settings->resolution > 100000 || settings->pixelType < 0 ||
                     settings->pixelType > 2 || settings->width < 0 || settings->height < 0))
        std::abort();
    return 0;
}
