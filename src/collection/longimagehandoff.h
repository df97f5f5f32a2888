#pragma once

#include "platform/result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vellumo {

class Shell;

/// Hands the scan list to the long-image composer "Joinaro": writes the composer into the
/// program directory when it is not there (an existing file is used as it is), writes the list
/// file "hc.ini" (section "图片", keys "1" … N with the paths, key N + 1 empty so the reader
/// stops there; higher keys of an earlier, longer list stay but are never read) in one
/// replacement of the file, and starts the composer with that file as its one argument,
/// without waiting.
class LongImageHandOff {
public:
    /// `composer` holds the bytes of the composer program; they must outlive this object.
    LongImageHandOff(QString programDirectory, QByteArrayView composer, Shell& shell)
        : m_folder(std::move(programDirectory)), m_composer(composer), m_shell(shell) {}

    /// On failure the composer is not started and the text says why: a composer started on a
    /// list that could not be rewritten would show the previous hand-off's pictures as these.
    Status handOff(const QStringList& paths);

    QString composerPath() const;
    QString listPath() const;

private:
    Status writeComposerWhenMissing() const;
    Status writeList(const QStringList& paths) const;
    Status start();

    QString m_folder;
    QByteArrayView m_composer;
    Shell& m_shell;
};

} // namespace vellumo
