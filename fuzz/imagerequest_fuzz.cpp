// The image server's request reader and the client's response reader: any bytes give a verdict,
// never a crash; a body that is accepted is exactly as long as its response said.
#include "sharing/imagerequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vellumo::ImageRequest verdict = vellumo::readImageRequest(bytes);
    if (verdict == vellumo::ImageRequest::Image && !bytes.contains("GET / HTTP/1.1"))
        std::abort();
    if (verdict == vellumo::ImageRequest::Incomplete && bytes.size() > vellumo::kMaxImageRequestBytes)
        std::abort();

    for (const bool complete : {false, true}) {
        const auto body = vellumo::readImageResponse(bytes, complete);
        if (body && !bytes.endsWith(body.value()))
            std::abort();
        if (!body && complete && body.error().isEmpty())
            std::abort();
    }
    // Our own response always reads back to the body it carries.
    const auto own = vellumo::readImageResponse(vellumo::imageResponse(bytes), true);
    if (!own || own.value() != bytes)
        std::abort();
    return 0;
}
