#include "imaging/pagememory.h"

#include <malloc.h>

namespace vellumo {

namespace {

constexpr int kMegabyte = 1024 * 1024;
// glibc maps every allocation above its threshold on its own and unmaps it when freed; the
// threshold adapts only up to 32 MB, below one A4 page. Pages of up to 64 megapixels now come
// from the heap; larger pictures are rare enough to keep their own mappings.
constexpr int kMappedAbove = 256 * kMegabyte;
// Free memory at the top of the heap goes back to the system only beyond this: room for the
// four page-sized buffers of a scan and a save.
constexpr int kReturnedAbove = 160 * kMegabyte;

} // namespace

void keepPageMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) // glibc
    mallopt(M_MMAP_THRESHOLD, kMappedAbove);
    mallopt(M_TRIM_THRESHOLD, kReturnedAbove);
#endif
}

} // namespace vellumo
