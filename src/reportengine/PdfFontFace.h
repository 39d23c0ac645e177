#pragma once

#include "reportengine/TrueTypeSubset.h"

#include <QHash>
#include <QRawFont>
#include <QString>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace r10::reportengine::pdf {

class FileWriter;

// Which glyphs of a face some pages show, and the character each stands for (for the text a
// reader extracts). One per face and page-building thread, merged before the face is written.
class GlyphUsage {
public:
    static constexpr char32_t kUnused = 0xFFFFFFFF;

    explicit GlyphUsage(int glyphCount = 0) : characters_(std::size_t(glyphCount), kUnused) {}

    void note(std::uint16_t glyph, char32_t character) {
        if (glyph < characters_.size() && characters_[glyph] == kUnused)
            characters_[glyph] = character;
    }
    void merge(const GlyphUsage& other);

    // The character of `glyph`, kUnused when no page shows it.
    char32_t characterOf(std::uint16_t glyph) const { return characters_[glyph]; }
    int glyphCount() const { return static_cast<int>(characters_.size()); }

private:
    std::vector<char32_t> characters_;
};

// A TrueType face embedded in a PDF as a composite font (Type0 over a CIDFontType2 with the
// Identity encoding): strings hold glyph ids, a widths array gives the advances and a ToUnicode
// map the characters, so the text can be searched and copied. Only the glyphs used are embedded.
class FontFace {
public:
    // `raw` is QRawFont::fromFont of a style's font. Throws ReportError when the font has no
    // TrueType outlines to embed.
    explicit FontFace(const QRawFont& raw);

    // What tells faces apart: two styles of one face (sizes, colours) share its embedding.
    static QString keyOf(const QRawFont& raw);

    int glyphCount() const { return glyphCount_; }
    // The glyph that shows `character` (0 when the face has none). Safe from any thread.
    std::uint16_t glyph(char32_t character) const;
    // Width of `glyph` in the widths array: its advance in thousandths of the font size, rounded
    // to a whole number as the usual PDF writers do (text extraction reads these widths).
    int width(std::uint16_t glyph) const;

    // Writes the font's objects with the glyphs `usage` marks; returns the number of the object
    // that a page's font resource names.
    int write(FileWriter& file, const GlyphUsage& usage) const;

private:
    std::uint16_t lookUp(char32_t character) const;

    QRawFont raw_;
    TrueTypeTables tables_;
    QByteArray postScriptName_;
    int glyphCount_ = 0;
    double unitsPerEm_ = 1000;
    // Glyphs of the characters most texts are made of, filled once so that threads only read.
    static constexpr char32_t kTableSize = 0x800;
    std::array<std::uint16_t, kTableSize> common_{};
    // Any other character, looked up on first use under the lock.
    mutable std::mutex lock_;
    mutable QHash<char32_t, std::uint16_t> others_;
};

} // namespace r10::reportengine::pdf
