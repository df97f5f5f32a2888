// The hand-off list the composer reads ("图片" section, keys 1, 2, …): any file gives a list of
// non-empty paths in key order, never a crash, and reading it twice gives the same list.
#include "composer/handofflist.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QStringLiteral("/tmp/handofflist_fuzz_%1.ini").arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const QStringList paths = vellumo::readHandOffList(path);
    if (paths.size() > 99999)
        std::abort();
    for (const QString& p : paths) {
        if (p.isEmpty())
            std::abort();
    }
    if (vellumo::readHandOffList(path) != paths)
        std::abort();
    return 0;
}
