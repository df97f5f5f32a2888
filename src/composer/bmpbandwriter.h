#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <vector>

namespace vellumo {

/// Writes a 24-bit BMP band by band, so the whole picture never has to be in memory: each band
/// is a picture placed at its position and written straight into the file's bottom-up rows.
/// The file appears at its path only on commit(); until then (and if anything fails) the path
/// is left as it was and the temporary file beside it is removed. Failures say why in the
/// user's language.
class BmpBandWriter {
public:
    BmpBandWriter(const QString& path, QSize size);
    ~BmpBandWriter();
    BmpBandWriter(const BmpBandWriter&) = delete;
    BmpBandWriter& operator=(const BmpBandWriter&) = delete;

    /// Empty when the file was opened and its header written; else what went wrong.
    Status status() const { return m_status; }
    /// Writes the band's pixels with its top-left corner at `at`; the band must lie inside the
    /// picture. Any pixel format is accepted.
    Status writeBand(const QImage& band, QPoint at);
    /// A band of one colour (0x00BBGGRR), for a picture that could not be read.
    Status fillBand(QRect area, quint32 colour);
    /// Completes the file and moves it to its path.
    Status commit();

private:
    Status writeRow(int y, int x, const uchar* bytes, qint64 count);
    Status flush();
    Status failed(const QString& what, int error);
    void discard();

    QString m_path;
    QByteArray m_temporary;
    int m_fd = -1;
    QByteArray m_pending; ///< rows gathered for one write at m_pendingOffset
    qint64 m_pendingOffset = 0;
    QSize m_size;
    qint64 m_stride = 0;
    Status m_status;
    std::vector<uchar> m_row;
};

} // namespace vellumo
