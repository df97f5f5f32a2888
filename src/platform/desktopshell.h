#pragma once

#include "platform/shell.h"

namespace vellumo {

/// QDesktopServices (xdg-open) and QProcess::startDetached with argument lists.
class DesktopShell final : public Shell {
public:
    bool open(const QUrl& target) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory = {}) override;
};

} // namespace vellumo
