#include "composer/handofflist.h"

#include "settings/inifile.h"

namespace vellumo {

QStringList readHandOffList(const QString& listFile) {
    constexpr int kMaxKey = 99999;
    const IniFile file(listFile);
    QStringList paths;
    for (int key = 1; key <= kMaxKey; ++key) {
        const QString path = file.read(QStringLiteral("图片"), QString::number(key));
        if (path.isEmpty())
            break;
        paths << path;
    }
    return paths;
}

} // namespace vellumo
