/*
 * Builds the bytes an update server would send in tests, from the build's configured check text,
 * plus small PNGs of one plain colour.
 */
#include "support/updatepages.h"

#include "settings/gbk.h"
#include "updates/updateaddresses.h"

#include <QBuffer>
#include <QImage>

namespace vellumo::test {

QString builtCheckText() {
    return configuredUpdateAddresses().checkText;
}

QByteArray updatePage(const QString& lines) {
    QString text = QStringLiteral("[信息]\n") + lines;
    // Line ends are converted before GBK encoding, so "a\nb" becomes "a\r\nb" in the bytes.
    return gbk::encode(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

QByteArray acceptedPage(const QString& version, const QString& moreLines) {
    return updatePage(QStringLiteral("校验=%1\n版本=%2\n").arg(builtCheckText(), version) + moreLines);
}

QByteArray pngBytes(const QColor& colour, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vellumo::test
