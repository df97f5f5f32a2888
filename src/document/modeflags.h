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
    /// A feeder run's sheet is under way; cleared once its page has been handled.
    bool feederPage = false;

    /// An acquisition ended without its image: nothing it was started for may happen later.
    void clearPurpose() {
        backgroundCapturePending = captureOnly = idSideOnePending = idSideTwoPending = copyPending = false;
        scannerWait = feederPage = false;
    }
};

} // namespace vellumo
