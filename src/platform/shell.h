#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vellumo {

/// Opening files, folders and web pages with the desktop's handler, and starting programs.
/// Always argument lists, never a shell command line.
class Shell {
public:
    virtual ~Shell() = default;
    /// A local path (file or folder) or a web address.
    virtual bool open(const QUrl& target) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory = {}) = 0;
};

} // namespace vellumo
