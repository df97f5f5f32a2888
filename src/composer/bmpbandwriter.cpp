/*
 * Builds a 24-bit BMP on disk from bands placed at given positions, so only one band's pixels are
 * held at a time. The constructor creates a temporary file with a random name beside the target,
 * writes the header and extends the file to its final length. writeBand and fillBand turn each
 * band into file rows, which writeRow gathers into one buffer while they stay contiguous, and
 * flush writes at its offset. commit flushes, syncs, closes and renames the file onto the path.
 * Any failure stays in m_status, so later calls return it at once, and failed() or the destructor
 * closes and removes the temporary file.
 */
#include "composer/bmpbandwriter.h"

#include "imaging/bmpcodec.h"
#include "platform/fdio.h"
#include "platform/systemerror.h"
#include "platform/tr.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRect>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vellumo {

namespace {

// 96 dpi, what screens assume for a picture without its own resolution.
constexpr int kDotsPerMeter = 3780;
// Pixel rows begin at this offset, after the 14-byte file header and 40-byte info header of a
// 24-bit BMP; row offsets and the file length are computed from it.
constexpr qint64 kHeaderBytes = 54;

} // namespace

BmpBandWriter::BmpBandWriter(const QString& path, QSize size) : m_path(path), m_size(size) {
    const QByteArray header = bmp24Header(size.width(), size.height(), kDotsPerMeter, kDotsPerMeter);
    // On this early return m_fd stays -1 and no temporary file exists, so later calls return this
    // status and the destructor has nothing to remove.
    if (header.isEmpty() || !checkPictureSize(size.width(), size.height())) {
        m_status = Status::failure(Tr::tr("合成图片尺寸 %1 × %2 超出限制").arg(size.width()).arg(size.height()));
        return;
    }
    // Bytes from one file row to the next; every row offset and the file length are multiples of
    // it.
    m_stride = bmp24Stride(size.width());
    // A new file beside the target under a random name, with the mode the umask gives.
    const QByteArray target = QFile::encodeName(path);
    int error = EEXIST;
    // O_EXCL makes open fail with EEXIST when the random name is already taken; only that error
    // retries with a new name, up to 100 times, and any other error stops at once.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        m_temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = m_fd < 0 ? errno : 0;
    }
    if (m_fd < 0) {
        // Cleared so discard() never unlinks a name this writer did not create.
        m_temporary.clear();
        m_status = failed(Tr::tr("无法创建文件"), error);
        return;
    }
    // Every byte not written by a band, the row padding included, reads as 0.
    error = writeFully(m_fd, header, 0);
    // Sizing the file to its final length up front lets bands be written at any offset in any
    // order; e.g. a 100 × 10 picture with a 300-byte stride gives 54 + 3000 bytes.
    if (error == 0 && ::ftruncate(m_fd, off_t(kHeaderBytes + m_stride * size.height())) != 0)
        error = errno;
    // failed() has already closed and removed the temporary file.
    if (error != 0)
        m_status = failed(Tr::tr("无法写入文件"), error);
}

// Without a successful commit the temporary file is removed; after commit m_fd is -1 and
// m_temporary is empty, so nothing is touched.
BmpBandWriter::~BmpBandWriter() {
    discard();
}

// Each step resets its handle or name, so a second call does nothing.
void BmpBandWriter::discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

// The message joins what failed, the target path and the system's text for the error number, after
// the temporary file is given up.
Status BmpBandWriter::failed(const QString& what, int error) {
    discard();
    return Status::failure(Tr::tr("%1：%2（%3）").arg(what, m_path, systemErrorText(error)));
}

// Rows of one band follow each other in the file when written bottom-up: they are gathered and
// written together, not with a system call each.
Status BmpBandWriter::writeRow(int y, int x, const uchar* bytes, qint64 count) {
    constexpr qsizetype kGathered = 1 << 20;
    // File rows run bottom-up, so picture row y is file row height − 1 − y; e.g. height 10, stride
    // 300, y 0, x 2 gives 54 + 9 × 300 + 6 = 2760.
    const qint64 offset = kHeaderBytes + qint64(m_size.height() - 1 - y) * m_stride + qint64(x) * 3;
    // A row joins the pending run only when it starts exactly where the run ends and the run stays
    // within 1 MiB; otherwise the run is written first and a new one starts at this row's offset.
    if (offset != m_pendingOffset + m_pending.size() || m_pending.size() + count > kGathered) {
        if (Status flushed = flush(); !flushed)
            return flushed;
        m_pendingOffset = offset;
    }
    m_pending.append(reinterpret_cast<const char*>(bytes), count);
    return {};
}

// The buffer is emptied even when the write fails; a failure also discards the temporary file.
Status BmpBandWriter::flush() {
    const int error = writeFully(m_fd, m_pending, m_pendingOffset);
    m_pending.clear();
    return error == 0 ? Status() : failed(Tr::tr("无法写入文件"), error);
}

Status BmpBandWriter::writeBand(const QImage& band, QPoint at) {
    if (!m_status)
        return m_status;
    // The refusal is kept in m_status, so every later call on this writer fails too.
    if (!QRect(QPoint(0, 0), m_size).contains(QRect(at, band.size())))
        return m_status = Status::failure(Tr::tr("图片位置超出合成图片"));
    const qint64 rowBytes = qint64(band.width()) * 3;
    if (band.format() == QImage::Format_BGR888) { // already the file's byte order
        // Rows are fed last to first, so their file offsets rise and consecutive rows can join one
        // run.
        for (int y = band.height() - 1; y >= 0 && m_status; --y)
            m_status = writeRow(at.y() + y, at.x(), band.constScanLine(y), rowBytes);
        return m_status;
    }
    // RGB32 and ARGB32 are read by encodeBmp24Row as they are; every other format is converted to
    // RGB32 first.
    const QImage rgb = (band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32)
        ? band : band.convertToFormat(QImage::Format_RGB32);
    // One row buffer is reused for every row of every band.
    m_row.resize(size_t(rowBytes));
    for (int y = rgb.height() - 1; y >= 0 && m_status; --y) {
        encodeBmp24Row(reinterpret_cast<const quint32*>(rgb.constScanLine(y)), m_row.data(), rgb.width());
        m_status = writeRow(at.y() + y, at.x(), m_row.data(), rowBytes);
    }
    return m_status;
}

Status BmpBandWriter::fillBand(QRect area, quint32 colour) {
    if (!m_status)
        return m_status;
    if (!QRect(QPoint(0, 0), m_size).contains(area))
        return m_status = Status::failure(Tr::tr("图片位置超出合成图片"));
    m_row.resize(size_t(area.width()) * 3);
    // The colour's bytes go out as BB, GG, RR, the order a 24-bit BMP stores a pixel; white
    // 0x00FFFFFF gives FF FF FF.
    for (size_t i = 0; i < m_row.size(); i += 3) {
        m_row[i] = uchar(colour >> 16);
        m_row[i + 1] = uchar(colour >> 8);
        m_row[i + 2] = uchar(colour);
    }
    // bottom() is the last row inside the rectangle, so the loop covers area.height() rows, last
    // first, with rising file offsets.
    for (int y = area.bottom(); y >= area.top() && m_status; --y)
        m_status = writeRow(y, area.left(), m_row.data(), qint64(m_row.size()));
    return m_status;
}

Status BmpBandWriter::commit() {
    // An earlier failure is returned as it is; otherwise the last gathered rows are written before
    // the sync.
    if (!m_status || !(m_status = flush()))
        return m_status;
    // Syncing before the rename keeps the path from naming a file whose data is still only in the
    // cache.
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    // A close error is reported only when fsync succeeded, so the first error number is the one
    // shown.
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    // rename replaces any existing file at the path in one step.
    if (error == 0 && ::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        error = errno;
    if (error != 0)
        return m_status = failed(Tr::tr("无法保存文件"), error);
    // Cleared so the destructor leaves the name alone now that the file lives at its path.
    m_temporary.clear();
    return {};
}

} // namespace vellumo
