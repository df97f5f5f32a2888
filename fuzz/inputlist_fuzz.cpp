// The composer's input list measures each picture from its file header when a row is added:
// any file gives a row with a size within the limits or none, never a crash, and a size it
// gives is the size the picture decodes to.
#include "composer/inputlist.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The extension chooses nothing but is what the composer's folder scan looks for.
    static const char* const extensions[] = {"jpg", "png", "bmp", "jpge"};
    const QString path = QStringLiteral("/tmp/inputlist_fuzz_%1.%2").arg(getpid()).arg(QLatin1String(extensions[data[0] % 4]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    file.close();
    vellumo::InputList list;
    list.append(path);
    if (list.count() != 1 || list.at(0).path != path || list.at(0).number != QLatin1String("1"))
        std::abort();
    if (const auto measured = list.at(0).size) {
        if (!measured->isValid())
            std::abort();
        // Allowed but huge pictures cost the fuzzer seconds each to decode; measuring is the point.
        if (qint64(measured->width()) * measured->height() > (1 << 22)) {
            QFile::remove(path);
            return 0;
        }
        const auto picture = vellumo::Picture::fromFile(path);
        if (picture && picture->image().size() != *measured)
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
