// The reading of a PDF's single-JPEG pages: any bytes give page JPEGs or nothing, never a crash
// or an over-read; every JPEG taken is a view within the input starting with the JPEG marker.
#include "collection/pdfjpegpages.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past the end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto pages = vellumo::singleJpegPages(bytes);
    if (!pages)
        return 0;
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const QByteArrayView jpeg : *pages)
        if (!jpeg.isEmpty() && (!jpeg.startsWith("\xFF\xD8") || jpeg.data() < begin || jpeg.data() + jpeg.size() > end))
            std::abort();
    return 0;
}
