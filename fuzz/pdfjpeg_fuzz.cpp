// The reading of a PDF's single-JPEG pages: any bytes give page JPEGs or nothing, never a crash
// or an over-read; every JPEG taken is a piece of the input starting with the JPEG marker.
#include "collection/pdfjpegpages.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past the end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto pages = vellumo::singleJpegPages(bytes);
    if (!pages)
        return 0;
    for (const QByteArray& jpeg : *pages)
        if (!jpeg.isEmpty() && (!jpeg.startsWith("\xFF\xD8") || !bytes.contains(jpeg)))
            std::abort();
    return 0;
}
