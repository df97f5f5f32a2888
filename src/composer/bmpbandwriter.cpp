#include "composer/bmpbandwriter.h"

#include "imaging/bmpcodec.h"

#include <QRect>
#include <cstring>

namespace vellumo {

namespace {

// 96 dpi, what screens assume for a picture without its own resolution.
constexpr int kDotsPerMeter = 3780;
constexpr qint64 kHeaderBytes = 54;

} // namespace

BmpBandWriter::BmpBandWriter(const QString& path, QSize size) : m_file(path), m_size(size) {
    const QByteArray header = bmp24Header(size.width(), size.height(), kDotsPerMeter, kDotsPerMeter);
    if (header.isEmpty() || !checkPictureSize(size.width(), size.height())) {
        m_status = Status::failure(QStringLiteral("合成图片尺寸 %1 × %2 超出限制").arg(size.width()).arg(size.height()));
        return;
    }
    m_stride = bmp24Stride(size.width());
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_status = failed(QStringLiteral("无法创建文件"));
        return;
    }
    // Every byte not written by a band, the row padding included, reads as 0.
    if (m_file.write(header) != header.size() || !m_file.resize(kHeaderBytes + m_stride * size.height()))
        m_status = failed(QStringLiteral("无法写入文件"));
}

Status BmpBandWriter::failed(const QString& what) {
    const QString reason = m_file.errorString();
    m_file.cancelWriting();
    return Status::failure(QStringLiteral("%1：%2（%3）").arg(what, m_file.fileName(), reason));
}

Status BmpBandWriter::writeRow(int y, int x, const uchar* bytes, qint64 count) {
    const qint64 offset = kHeaderBytes + qint64(m_size.height() - 1 - y) * m_stride + qint64(x) * 3;
    // Rows of one band follow each other in the file when written bottom-up: no seek then.
    if (m_file.pos() != offset && !m_file.seek(offset))
        return failed(QStringLiteral("无法写入文件"));
    if (m_file.write(reinterpret_cast<const char*>(bytes), count) != count)
        return failed(QStringLiteral("无法写入文件"));
    return {};
}

Status BmpBandWriter::writeBand(const QImage& band, QPoint at) {
    if (!m_status)
        return m_status;
    if (!QRect(QPoint(0, 0), m_size).contains(QRect(at, band.size())))
        return m_status = Status::failure(QStringLiteral("图片位置超出合成图片"));
    const qint64 rowBytes = qint64(band.width()) * 3;
    if (band.format() == QImage::Format_BGR888) { // already the file's byte order
        for (int y = band.height() - 1; y >= 0 && m_status; --y)
            m_status = writeRow(at.y() + y, at.x(), band.constScanLine(y), rowBytes);
        return m_status;
    }
    const QImage rgb = (band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32)
        ? band : band.convertToFormat(QImage::Format_RGB32);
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
        return m_status = Status::failure(QStringLiteral("图片位置超出合成图片"));
    m_row.resize(size_t(area.width()) * 3);
    for (size_t i = 0; i < m_row.size(); i += 3) {
        m_row[i] = uchar(colour >> 16);
        m_row[i + 1] = uchar(colour >> 8);
        m_row[i + 2] = uchar(colour);
    }
    for (int y = area.bottom(); y >= area.top() && m_status; --y)
        m_status = writeRow(y, area.left(), m_row.data(), qint64(m_row.size()));
    return m_status;
}

Status BmpBandWriter::commit() {
    if (!m_status)
        return m_status;
    if (!m_file.commit())
        return m_status = Status::failure(QStringLiteral("无法保存文件：%1（%2）").arg(m_file.fileName(), m_file.errorString()));
    return {};
}

} // namespace vellumo
