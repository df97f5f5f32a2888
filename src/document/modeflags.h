#pragma once

namespace vellumo {

/// What the next acquired image is for; set by the procedure that starts an acquisition,
/// read and cleared by the image event. All on the UI thread.
struct ModeFlags {
    bool remoteScan = false;
    bool backgroundCapturePending = false;
    bool captureOnly = false;
    bool idSideOnePending = false;
    bool idSideTwoPending = false;
    bool copyPending = false;
    bool feederBatch = false;
    bool scannerWait = false;
    bool quietBatch = false;
};

} // namespace vellumo
