// The image server's request reader and the client's response header reader: any bytes give a
// verdict, never a crash; an accepted header is a "200" announcing a length within the cap.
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

    const auto length = vellumo::readImageResponseHeader(bytes);
    if (length && (*length < 0 || !bytes.startsWith("HTTP/1.1 200 ")))
        std::abort();
    if (!length && length.error().isEmpty())
        std::abort();
    // Our own response header always announces the body it carries.
    const QByteArray own = vellumo::imageResponse(bytes);
    const auto ownLength = vellumo::readImageResponseHeader(own.left(own.indexOf("\r\n\r\n")));
    if (!ownLength || *ownLength != bytes.size())
        std::abort();
    return 0;
}
