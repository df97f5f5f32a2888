#pragma once

#include <QByteArray>

// Two GIFs the fuzzers found, whose logical screen differs from the size Qt's reader reports
// before decoding (fromHex skips the spaces).
namespace vellumo::testgifs {

/// A 1x1 frame: the reader says 1x1; decoding fills the 64255x1 screen.
inline const QByteArray kScreenWiderThanReported = QByteArray::fromHex(
    "474946383961 fffa 0100 800000 ff0000 000000 2c 0000 0000 0100 0100 00 02 02440100 3b");

/// The reader says 300x256 (the frame's extent); decoding fills an 11274x11310 screen.
inline const QByteArray kScreenFarBeyondReported =
    QByteArray::fromHex("474946383961 0a2c 2e2c 2c2c2c 2c 2c01 0000 0000 0001 00ce412c2c2c2c2c2cdc2c");

} // namespace vellumo::testgifs
