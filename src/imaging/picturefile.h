#pragma once

#include "imaging/bmpcodec.h"
#include "platform/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace vellumo {

/// The largest file read as a picture: a picture at the area limit stored with 32 bits a pixel,
/// plus room for headers and a palette. Nothing bigger can hold a picture any decoder accepts.
constexpr qint64 kMaxPictureFileBytes = kMaxPictureArea * 4 + 1024 * 1024;

/// Opens a file that is to be read as a picture. It is opened without blocking, so a FIFO or a
/// device never stalls the program, and kept only when it is a regular file of at most
/// kMaxPictureFileBytes; anything else is refused with a message naming the path, before a
/// byte is read. Every loader of picture files goes through here.
Result<std::unique_ptr<QFile>> openPictureFile(const QString& path);

/// The whole content of a picture file opened as above.
Result<QByteArray> readPictureFile(const QString& path);

} // namespace vellumo
