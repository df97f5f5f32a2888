#pragma once

#include <QString>
#include <QStringList>

namespace vellumo::test {

/// A small tmpfs mounted on a folder for one test, to fill up or to make read-only. Mounting is
/// done only inside a private mount namespace (scripts/test.sh runs the tests in one), so a test
/// that dies never leaves a mount behind on the machine; error() says why it is not mounted.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    /// Empty when mounted.
    const QString& error() const { return m_error; }
    /// Takes every free byte with a filler file; false when space remains.
    bool fill();
    /// Gives the space back.
    void release();
    bool setReadOnly(bool on);
    /// Every file below the mount point, relative, the filler left out.
    QStringList entries() const;

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

} // namespace vellumo::test
