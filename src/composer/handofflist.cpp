#include "composer/handofflist.h"

#include "settings/inifile.h"

namespace vellumo {

QStringList readHandOffList(const QString& listFile) {
    constexpr int kMaxKey = 99999;
    // One read for the whole list: a file written a moment ago would be parsed again per key.
    const QHash<QString, QString> values = IniFile(listFile).section(QStringLiteral("图片"));
    QStringList paths;
    for (int key = 1; key <= kMaxKey; ++key) {
        const QString path = values.value(QString::number(key));
        if (path.isEmpty())
            break;
        paths << path;
    }
    return paths;
}

} // namespace vellumo
