/*
 * Chooses Chinese or English for the interface from a command-line switch or the locale variables,
 * and loads the matching translator. The four-argument choice takes the environment as parameters;
 * the one-argument form reads it from the process. English comes from an embedded translation
 * file, while Chinese, the program's own language, needs only Qt's Chinese translation of standard
 * texts.
 */
#include "platform/interfacelanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vellumo {

namespace {

bool isChineseOrNoLocale(const QByteArray& locale) {
    // "zh_CN.UTF-8", "zh_TW@variant", "C.UTF-8", "POSIX": the language is what precedes these marks.
    const QByteArray language = locale.left(locale.indexOf('_')).split('.').front().split('@').front();
    return language.isEmpty() || language == "C" || language == "POSIX" || language == "zh";
}

} // namespace

Result<InterfaceLanguage> chooseInterfaceLanguage(const QStringList& arguments, const QByteArray& lcAll,
                                                  const QByteArray& lcMessages, const QByteArray& lang) {
    // Only the first --lang counts. When it is the last argument, value is empty and is rejected.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--lang")); at >= 0) {
        const QString value = arguments.value(at + 1);
        if (value == QStringLiteral("zh"))
            return InterfaceLanguage::Chinese;
        if (value == QStringLiteral("en"))
            return InterfaceLanguage::English;
        return Result<InterfaceLanguage>::failure(QStringLiteral("--lang takes zh or en"));
    }
    // The first non-empty variable wins: LC_ALL=en_US with LANG=zh_CN gives English, and all three
    // unset give Chinese.
    const QByteArray locale = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    return isChineseOrNoLocale(locale) ? InterfaceLanguage::Chinese : InterfaceLanguage::English;
}

Result<InterfaceLanguage> chooseInterfaceLanguage(const QStringList& arguments) {
    return chooseInterfaceLanguage(arguments, qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG"));
}

// A failed load deletes the translator and installs nothing, so the interface keeps its
// untranslated texts.
QTranslator* installInterfaceTranslations(QCoreApplication& app, InterfaceLanguage language) {
    auto* translator = new QTranslator(&app);
    const bool loaded =
        language == InterfaceLanguage::English
            ? translator->load(QStringLiteral(":/i18n/vellumo_en.qm"))
            : translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace vellumo
