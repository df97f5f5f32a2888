/*
 * Loads Qt's own qtbase translations for Chinese (China) from Qt's translations folder and
 * installs them only when loading succeeds; the application object owns the translator.
 */
#include "ui/chinesetranslations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vellumo {

void loadChineseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace vellumo
