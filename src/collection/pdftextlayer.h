#pragma once

#include "recognition/recognisedpage.h"

#include <hpdf.h>

namespace vellumo {

/// The fonts of the text layers, made once per document: a Chinese CID font the viewer supplies
/// (no font file is embedded), whose characters map back to Unicode through the Adobe-GB1
/// collection, and a standard font for Latin text. Null fonts when the library refused them.
struct TextLayerFonts {
    HPDF_Font chinese = nullptr;
    HPDF_Font latin = nullptr;
    bool ready() const { return chinese && latin; }
};
TextLayerFonts textLayerFonts(HPDF_Doc doc);

/// Lays the recognised words over a page as invisible text, each word stretched over its box, so
/// that a viewer selects and searches the words where the picture shows them. The page is
/// `pageWidth` × `pageHeight` points and shows the recognised picture over all of it. Characters
/// outside GBK are left out of the layer. False when the library refused an operation.
bool drawTextLayer(HPDF_Page page, const TextLayerFonts& fonts, HPDF_REAL pageWidth, HPDF_REAL pageHeight,
                   const RecognisedPage& words);

} // namespace vellumo
