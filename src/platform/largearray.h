#pragma once

#include <QByteArray>

namespace vellumo {

/// An array of `size` bytes left uninitialised. One of some megabytes is backed by huge pages
/// where the system allows them: a scanned page or a PDF of tens of megabytes otherwise costs a
/// page fault every 4 KiB when first written, which takes longer than writing the bytes.
QByteArray largeArray(qsizetype size);

} // namespace vellumo
