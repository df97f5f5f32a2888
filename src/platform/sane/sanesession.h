#pragma once

#include "platform/result.h"

#include <memory>

namespace vellumo {

/// sane_init for as long as any holder keeps a reference; sane_exit when the last one lets go.
/// SANE's state is per process, so every SaneScanner shares the one live session.
class SaneSession {
public:
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    /// The live session, initialising SANE when there is none; fails when sane_init fails.
    static Result<std::shared_ptr<SaneSession>> open();
    /// Whether SANE is initialised now (its configuration folder can no longer change).
    static bool isActive();

private:
    SaneSession() = default;
};

} // namespace vellumo
