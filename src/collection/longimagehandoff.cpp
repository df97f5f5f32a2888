#include "collection/longimagehandoff.h"

#include "platform/folders.h"
#include "platform/shell.h"
#include "settings/inifile.h"

#include <QFile>

namespace vellumo {

QString LongImageHandOff::composerPath() const {
    return inFolder(m_folder, QStringLiteral("Joinaro"));
}

QString LongImageHandOff::listPath() const {
    return inFolder(m_folder, QStringLiteral("hc.ini"));
}

void LongImageHandOff::writeComposerWhenMissing() const {
    // NewOnly: an existing file, or one that appears meanwhile, is never replaced.
    QFile file(composerPath());
    const auto runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, runnable))
        return;
    if (file.write(m_composer.data(), m_composer.size()) != m_composer.size() || !file.flush()) {
        // A cut-off program would be kept and started from now on: drop it.
        file.close();
        file.remove();
    }
}

void LongImageHandOff::writeList(const QStringList& paths) const {
    const IniFile list(listPath());
    const QString section = QStringLiteral("图片");
    int key = 1;
    for (const QString& path : paths) {
        // A path the file cannot hold (a line break in it) ends the list there, so no row of an
        // earlier hand-off shows through in its place.
        if (!list.write(section, QString::number(key), path))
            break;
        ++key;
    }
    list.write(section, QString::number(key), QString());
}

void LongImageHandOff::handOff(const QStringList& paths) {
    writeComposerWhenMissing();
    writeList(paths);
    m_shell.startDetached(composerPath(), {listPath()}, m_folder);
}

} // namespace vellumo
