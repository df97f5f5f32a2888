#pragma once

#include <QCoreApplication>

namespace vellumo {

/// The translation context of the program's texts: `Tr::tr("…")` with the Chinese text as the
/// source, the same in widgets and in the core, so a text shared by several places is translated
/// once. Tables of fixed captions mark theirs with QT_TRANSLATE_NOOP("Vellumo", "…").
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Vellumo)
};

} // namespace vellumo
