#include "collection/pdftextlayer.h"

#include "settings/gbk.h"

#include <algorithm>
#include <vector>

namespace vellumo {

namespace {

/// The font's em box reaches this far below the baseline (SimSun's descent, 1/1000 em), so the
/// baseline is raised by it for the em box to cover the word's box.
constexpr HPDF_REAL kDescent = 0.12f;

/// A run of a word in one font: Latin text in the standard font, the rest in the CID font, whose
/// encoding would give Latin letters back as their full-width forms.
struct Run {
    QByteArray bytes;
    bool latin;
};

/// The word's runs. GB18030 bytes are GBK bytes for every GBK character; the four-byte sequences
/// of the others are dropped, since the CID font's encoding has no code for them.
std::vector<Run> runs(const QString& word) {
    std::vector<Run> found;
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype length = word[i].isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
        const QString character = word.mid(i, length);
        i += length;
        const bool latin = character[0].unicode() >= 0x20 && character[0].unicode() < 0x7f;
        const QByteArray bytes = latin ? character.toLatin1() : gbk::encode(character);
        if (bytes.size() > 2 || bytes.contains('\0')) // the library takes C strings
            continue;
        if (found.empty() || found.back().latin != latin)
            found.push_back({{}, latin});
        found.back().bytes += bytes;
    }
    return found;
}

} // namespace

TextLayerFonts textLayerFonts(HPDF_Doc doc) {
    if (HPDF_UseCNSFonts(doc) != HPDF_OK || HPDF_UseCNSEncodings(doc) != HPDF_OK)
        return {};
    return {HPDF_GetFont(doc, "SimSun", "GBK-EUC-H"), HPDF_GetFont(doc, "Helvetica", nullptr)};
}

bool drawTextLayer(HPDF_Page page, const TextLayerFonts& fonts, HPDF_REAL pageWidth, HPDF_REAL pageHeight,
                   const RecognisedPage& words) {
    if (words.words.isEmpty() || words.size.isEmpty())
        return true;
    const HPDF_REAL sx = pageWidth / words.size.width(), sy = pageHeight / words.size.height();
    bool ok = HPDF_Page_BeginText(page) == HPDF_OK && HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE) == HPDF_OK
        && HPDF_Page_SetHorizontalScalling(page, 100) == HPDF_OK;
    for (const RecognisedWord& word : words.words) {
        const std::vector<Run> parts = runs(word.text);
        if (!ok || parts.empty() || word.box.isEmpty())
            continue;
        const HPDF_REAL size = std::clamp(HPDF_REAL(word.box.height() * sy), 1.0f, HPDF_REAL(HPDF_MAX_FONTSIZE));
        std::vector<HPDF_REAL> widths;
        HPDF_REAL natural = 0;
        for (const Run& part : parts) {
            ok = ok && HPDF_Page_SetFontAndSize(page, part.latin ? fonts.latin : fonts.chinese, size) == HPDF_OK;
            widths.push_back(ok ? HPDF_Page_TextWidth(page, part.bytes.constData()) : 0);
            natural += widths.back();
        }
        // The word is stretched over its box by scaling the text space, so the runs keep their
        // natural widths in the matrix and land side by side.
        const HPDF_REAL stretch = natural > 0 ? std::clamp(word.box.width() * sx / natural, 0.05f, 20.0f) : 1;
        HPDF_REAL x = word.box.left() * sx;
        const HPDF_REAL y = pageHeight - (word.box.bottom() + 1) * sy + kDescent * size;
        for (size_t i = 0; i < parts.size() && ok; ++i) {
            ok = HPDF_Page_SetFontAndSize(page, parts[i].latin ? fonts.latin : fonts.chinese, size) == HPDF_OK
                && HPDF_Page_SetTextMatrix(page, stretch, 0, 0, 1, x, y) == HPDF_OK
                && HPDF_Page_ShowText(page, parts[i].bytes.constData()) == HPDF_OK;
            x += widths[i] * stretch;
        }
    }
    return HPDF_Page_EndText(page) == HPDF_OK && ok;
}

} // namespace vellumo
