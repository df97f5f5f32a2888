#pragma once

namespace vellumo {

/// Lets freed page-sized buffers (an A4 page at 300 dpi is 35 MB decoded) stay in the heap for the
/// next page instead of going back to the system, so a scan reuses memory that is already mapped
/// rather than faulting in every page afresh. Call once, first thing in a process.
void keepPageMemory();

} // namespace vellumo
