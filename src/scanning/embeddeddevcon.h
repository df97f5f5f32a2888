#pragma once

#include <QByteArrayView>

namespace vellumo {

/// The bytes of the devcon helper built with this program, written out for device detection.
QByteArrayView embeddedDevcon();

} // namespace vellumo
