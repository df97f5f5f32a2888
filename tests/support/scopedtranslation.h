#pragma once

#include "platform/interfacelanguage.h"

#include <QCoreApplication>
#include <QTranslator>

namespace vellumo::test {

/// The interface translation of one language for one test, removed after it.
struct ScopedTranslation {
    QTranslator* translator;
    explicit ScopedTranslation(InterfaceLanguage language)
        : translator(installInterfaceTranslations(*QCoreApplication::instance(), language)) {}
    ~ScopedTranslation() { QCoreApplication::removeTranslator(translator); }
    ScopedTranslation(const ScopedTranslation&) = delete;
    ScopedTranslation& operator=(const ScopedTranslation&) = delete;
};

} // namespace vellumo::test
