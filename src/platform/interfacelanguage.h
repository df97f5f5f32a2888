#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace vellumo {

enum class InterfaceLanguage { Chinese, English };

/// The language of the interface: `--lang zh` or `--lang en` when given; else Chinese when the
/// messages locale (LC_ALL, then LC_MESSAGES, then LANG) is Chinese or is no locale at all (C,
/// POSIX, unset), the program's own language; English for every other language.
Result<InterfaceLanguage> chooseInterfaceLanguage(const QStringList& arguments, const QByteArray& lcAll,
                                                  const QByteArray& lcMessages, const QByteArray& lang);

/// The same from the process's arguments and environment.
Result<InterfaceLanguage> chooseInterfaceLanguage(const QStringList& arguments);

/// Installs the embedded translation of the program's texts (English) or Qt's own Chinese one
/// (standard buttons read "确定" and "取消"), owned by `app`; returns it, or nothing when it
/// could not be loaded.
QTranslator* installInterfaceTranslations(QCoreApplication& app, InterfaceLanguage language);

} // namespace vellumo
