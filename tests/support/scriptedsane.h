#pragma once

#include "support/scopedenv.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vellumo::test {

/// A SANE configuration of its own holding the scripted backend (tests/support/sanescripted),
/// for this process and the programs it starts; the environment is restored afterwards. SANE
/// reads the backend's settings at its next start, so no SANE session may be live when this is
/// made; it takes the configuration folder only once per process, so that folder is the same for
/// every ScriptedSane of a process.
class ScriptedSane {
public:
    enum class Read {
        StallUntilCancel,  ///< the second read of a page blocks until sane_cancel
        Hang,              ///< the second read blocks, ignoring sane_cancel, until release()
    };

    explicit ScriptedSane(const QStringList& deviceNames = {QStringLiteral("0")}, Read read = Read::StallUntilCancel);
    ~ScriptedSane();
    ScriptedSane(const ScriptedSane&) = delete;
    ScriptedSane& operator=(const ScriptedSane&) = delete;

    /// Reads blocked inside the backend right now.
    int blockedReads() const;
    /// Devices the backend has open right now.
    int openHandles() const;
    /// Lets every blocked read return with an I/O error.
    void release() const;

private:
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

} // namespace vellumo::test
