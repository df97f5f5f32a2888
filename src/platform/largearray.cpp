#include "platform/largearray.h"

#include <QtGlobal>

#include <sys/mman.h>

namespace vellumo {

namespace {
constexpr quintptr kHugePage = 2 * 1024 * 1024;
} // namespace

QByteArray largeArray(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Only whole huge pages inside the array can be advised; the allocator's own bytes around
    // it stay as they are. A refusal changes nothing but the speed.
    const auto begin = reinterpret_cast<quintptr>(bytes.data());
    const quintptr start = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (begin + quintptr(bytes.size())) & ~(kHugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    return bytes;
}

} // namespace vellumo
