#pragma once

#include <QByteArray>

#include <vector>

namespace r10::reportengine {

// The tables of a TrueType font (glyph outlines in `glyf`) that a PDF needs to draw its glyphs;
// `cvt`, `fpgm` and `prep` (hinting) may be empty.
struct TrueTypeTables {
    QByteArray head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep;
};

// A font program holding only the glyphs `used[gid]` marks (glyph 0 and the parts of composite
// glyphs always come along), each under its original glyph id: the glyphs left out are empty,
// the ids after the last one used are cut off. A PDF can then show the original glyph ids
// (Identity CID-to-GID map). Returns an empty array when the tables are not a TrueType font this
// can read.
QByteArray subsetTrueType(const TrueTypeTables& font, std::vector<bool> used);

} // namespace r10::reportengine
