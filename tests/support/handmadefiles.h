#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QtEndian>
#include <QByteArrayList>
#include <vector>

namespace vellumo::test {

/// A PDF written from object bodies (object i + 1 is bodies[i], object 1 the catalogue), with a
/// correct cross-reference table: for shapes the PDF library will not write.
inline QByteArray handmadePdf(const QByteArrayList& bodies) {
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

/// A PDF of `pages` empty pages of `points` each, all in one page list.
inline QByteArray emptyPagesPdf(int pages, QSize points = QSize(595, 842)) {
    QByteArray kids;
    QByteArrayList bodies = {"<< /Type /Catalog /Pages 2 0 R >>", {}};
    for (int i = 0; i < pages; ++i) {
        kids += QByteArray::number(i + 3) + " 0 R ";
        bodies += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(points.width()) + " "
            + QByteArray::number(points.height()) + "] >>";
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return handmadePdf(bodies);
}

/// An uncompressed RGB TIFF with one frame per colour, each frame the size given with it.
inline QByteArray multiFrameTiff(const std::vector<std::pair<QSize, QColor>>& frames) {
    QByteArray tiff("II*\0\0\0\0\0", 8);
    auto put16 = [](QByteArray& b, quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [](QByteArray& b, quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    qsizetype link = 4; // where the offset of the next frame goes
    for (const auto& [size, colour] : frames) {
        const qsizetype pixels = tiff.size();
        const char rgb[3] = {char(colour.red()), char(colour.green()), char(colour.blue())};
        for (int i = 0; i < size.width() * size.height(); ++i)
            tiff.append(rgb, 3);
        const qsizetype bits = tiff.size();
        put16(tiff, 8), put16(tiff, 8), put16(tiff, 8);
        const qsizetype ifd = tiff.size();
        qToLittleEndian<quint32>(quint32(ifd), tiff.data() + link);
        const quint32 entries[][3] = {{256, 4, quint32(size.width())},  {257, 4, quint32(size.height())},
                                      {258, 3, quint32(bits)},          {259, 3, 1},
                                      {262, 3, 2},                      {273, 4, quint32(pixels)},
                                      {277, 3, 3},                      {278, 4, quint32(size.height())},
                                      {279, 4, quint32(size.width() * size.height() * 3)}};
        put16(tiff, quint16(std::size(entries)));
        for (const auto& e : entries) {
            put16(tiff, quint16(e[0]));
            put16(tiff, quint16(e[1]));
            put32(tiff, e[0] == 258 ? 3 : 1);
            if (e[1] == 3 && e[0] != 258) {
                put16(tiff, quint16(e[2]));
                put16(tiff, 0);
            } else {
                put32(tiff, e[2]);
            }
        }
        link = tiff.size();
        put32(tiff, 0);
    }
    return tiff;
}

} // namespace vellumo::test
