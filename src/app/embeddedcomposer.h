#pragma once

#include <QByteArrayView>

namespace vellumo {

/// The bytes of the composer program "Joinaro" built with this program.
QByteArrayView embeddedComposer();

} // namespace vellumo
