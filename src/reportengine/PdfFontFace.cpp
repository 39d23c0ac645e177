/*
 * Connects one TrueType font with the PDF that embeds it. glyph() translates characters into glyph
 * ids, and GlyphUsage objects, joined by merge(), tell which ids occur and for which character.
 * write() then cuts the font down to those glyphs and writes it with its widths, its metrics and a
 * map back to characters. Glyph ids stay those of the full font throughout, so pages can be
 * finished before the subset exists.
 */
#include "reportengine/PdfFontFace.h"

#include "reportengine/BigEndian.h"
#include "reportengine/PdfFileWriter.h"
#include "reportengine/PdfSyntax.h"
#include "reportengine/ReportError.h"

#include <QCryptographicHash>

namespace r10::reportengine::pdf {

using namespace bigendian;

void GlyphUsage::merge(const GlyphUsage& other) {
    if (characters_.size() < other.characters_.size())
        characters_.resize(other.characters_.size(), kUnused);
    // The character recorded first for a glyph wins; two characters can share one glyph, but the
    // map back to text holds one per glyph.
    for (std::size_t gid = 0; gid < other.characters_.size(); ++gid)
        if (characters_[gid] == kUnused)
            characters_[gid] = other.characters_[gid];
}

namespace {

// A name as PDF names may hold it: printable ASCII without delimiters.
QByteArray nameCharacters(const QByteArray& text) {
    // A space or bracket would end the name and # begins an escape, so these are dropped: Demo
    // Sans (1) becomes DemoSans1.
    QByteArray name;
    for (const char c : text)
        if (c > ' ' && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            name.append(c);
    return name;
}

// The PostScript name the font's `name` table gives (name 6), empty when it has none.
QByteArray postScriptNameOf(const QByteArray& names) {
    const std::uint32_t count = u16(names, 2);
    const std::uint32_t strings = u16(names, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header; within one, the platform is at 0, the name
        // id at 6, the length at 8 and the offset into the string area at 10.
        const qsizetype record = 6 + qsizetype(i) * 12;
        const std::uint32_t platform = u16(names, record);
        if (u16(names, record + 6) != 6 || (platform != 1 && platform != 3))
            continue;
        const QByteArray text =
            names.mid(strings + u16(names, record + 10), u16(names, record + 8));
        if (platform == 1)
            return nameCharacters(text);
        QByteArray ascii; // Windows names are UTF-16 big-endian; PostScript names are ASCII
        // The second byte of each pair carries the ASCII character: 00 41 gives A.
        for (qsizetype k = 1; k < text.size(); k += 2)
            ascii.append(text[k]);
        return nameCharacters(ascii);
    }
    return {};
}

QByteArray toUnicodeMap(const GlyphUsage& usage) {
    QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                   "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n");
    std::vector<std::pair<std::uint16_t, char32_t>> entries;
    // Glyph 0 stands for a missing character and has no text to map back to.
    for (int gid = 1; gid < usage.glyphCount(); ++gid) {
        const char32_t c = usage.characterOf(std::uint16_t(gid));
        if (c != GlyphUsage::kUnused)
            entries.emplace_back(std::uint16_t(gid), c);
    }
    // At most 100 entries a block.
    for (std::size_t first = 0; first < entries.size(); first += 100) {
        const std::size_t last = std::min(entries.size(), first + 100);
        appendInteger(map, std::int64_t(last - first));
        map.append(" beginbfchar\n");
        for (std::size_t k = first; k < last; ++k) {
            QByteArray glyph;
            append16(glyph, entries[k].first);
            // A character above U+FFFF becomes a surrogate pair, for example U+1F600 as d83dde00.
            const QString text = QString::fromUcs4(&entries[k].second, 1);
            QByteArray utf16;
            for (const QChar unit : text)
                append16(utf16, unit.unicode());
            map.append('<' + glyph.toHex() + "><" + utf16.toHex() + ">\n");
        }
        map.append("endbfchar\n");
    }
    map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return map;
}

// Six capital letters naming this subset, the same for the same glyphs of the same face.
QByteArray subsetTag(const QByteArray& name, const GlyphUsage& usage) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(name);
    for (int gid = 0; gid < usage.glyphCount(); ++gid)
        if (usage.characterOf(std::uint16_t(gid)) != GlyphUsage::kUnused)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&gid), sizeof gid));
    const QByteArray digest = hash.result();
    QByteArray tag;
    // The cast keeps bytes above 127 from counting as negative where char is signed: 200 % 26 is
    // 18, which gives S.
    for (int i = 0; i < 6; ++i)
        tag.append(char('A' + std::uint8_t(digest[i]) % 26));
    return tag;
}

} // namespace

QString FontFace::keyOf(const QRawFont& raw) {
    // The size is left out, so one font at several sizes has one key.
    return raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|' +
           QString::number(int(raw.style()));
}

FontFace::FontFace(const QRawFont& raw) : raw_(raw) {
    auto table = [this](const char* tag) { return raw_.fontTable(tag); };
    tables_ = {table("head"), table("hhea"), table("maxp"), table("hmtx"), table("loca"),
               table("glyf"), table("cvt "), table("fpgm"), table("prep")};
    glyphCount_ = int(u16(tables_.maxp, 4));
    unitsPerEm_ = u16(tables_.head, 18);
    // Fonts with PostScript outlines keep them in a CFF table and have no glyf table, so they end
    // here.
    if (!raw_.isValid() || tables_.glyf.isEmpty() || tables_.loca.isEmpty() || glyphCount_ == 0 ||
        unitsPerEm_ <= 0)
        throw ReportError(
            QStringLiteral("Cannot embed the font \"%1\" in the PDF: it has no TrueType outlines")
                .arg(raw_.familyName()));
    postScriptName_ = postScriptNameOf(raw_.fontTable("name"));
    if (postScriptName_.isEmpty())
        postScriptName_ = nameCharacters((raw_.familyName() + u'-' + raw_.styleName()).toLatin1());

    QString characters(qsizetype(kTableSize), Qt::Uninitialized);
    for (char32_t c = 0; c < kTableSize; ++c)
        characters[qsizetype(c)] = QChar(char16_t(c));
    // The first kTableSize characters are looked up once here; glyph() can then read common_
    // without the lock. An id outside the font becomes 0, the missing glyph.
    const QList<quint32> glyphs = raw_.glyphIndexesForString(characters);
    for (char32_t c = 0; c < kTableSize && qsizetype(c) < glyphs.size(); ++c)
        common_[c] =
            glyphs[qsizetype(c)] < quint32(glyphCount_) ? std::uint16_t(glyphs[qsizetype(c)]) : 0;
}

std::uint16_t FontFace::glyph(char32_t character) const {
    return character < kTableSize ? common_[character] : lookUp(character);
}

std::uint16_t FontFace::lookUp(char32_t character) const {
    // The lock covers the font query as well as the cache, since glyph() is const but can change
    // others_. A character the font lacks is stored too, as 0, and so is not asked for again.
    const std::lock_guard guard(lock_);
    auto it = others_.constFind(character);
    if (it != others_.constEnd())
        return *it;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(QString::fromUcs4(&character, 1));
    const std::uint16_t gid =
        !glyphs.isEmpty() && glyphs[0] < quint32(glyphCount_) ? std::uint16_t(glyphs[0]) : 0;
    others_.insert(character, gid);
    return gid;
}

int FontFace::width(std::uint16_t glyph) const {
    // Glyphs past the last full metric share its advance: with 3 metrics, glyph 10 uses entry 2.
    // Widths are in thousandths of the em, so 1229 units of 2048 give 600.
    const std::uint32_t metricsCount = std::max<std::uint32_t>(1, u16(tables_.hhea, 34));
    const std::uint32_t entry = std::min<std::uint32_t>(glyph, metricsCount - 1);
    return qRound(u16(tables_.hmtx, qsizetype(entry) * 4) * 1000.0 / unitsPerEm_);
}

int FontFace::write(FileWriter& file, const GlyphUsage& usage) const {
    std::vector<bool> used(std::size_t(glyphCount_), false);
    for (int gid = 0; gid < usage.glyphCount() && gid < glyphCount_; ++gid)
        used[std::size_t(gid)] = usage.characterOf(std::uint16_t(gid)) != GlyphUsage::kUnused;
    const QByteArray program = subsetTrueType(tables_, used);
    if (program.isEmpty())
        throw ReportError(QStringLiteral("Cannot embed the font \"%1\" in the PDF: its tables "
                                         "cannot be read")
                              .arg(raw_.familyName()));
    const QByteArray name = '/' + subsetTag(postScriptName_, usage) + '+' + postScriptName_;
    const double scale = 1000.0 / unitsPerEm_;

    // The five objects refer to one another, so their numbers are all reserved before the first is
    // written.
    const int type0 = file.reserve();
    const int cidFont = file.reserve();
    const int descriptor = file.reserve();
    const int fontFile = file.reserve();
    const int toUnicode = file.reserve();

    QByteArray dict("<</Type/Font/Subtype/Type0/BaseFont" + name +
                    "/Encoding/Identity-H/DescendantFonts[");
    appendInteger(dict, cidFont);
    dict.append(" 0 R]/ToUnicode ");
    appendInteger(dict, toUnicode);
    dict.append(" 0 R>>");
    file.writeObject(type0, dict);

    // With the identity map a two-byte code in the text is a glyph id of the embedded font, so the
    // subset must keep the original numbering.
    dict = "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
           "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
           "/CIDToGIDMap/Identity/FontDescriptor ";
    appendInteger(dict, descriptor);
    dict.append(" 0 R/W[");
    // Runs of consecutive glyphs share one entry: first [w1 w2 ...].
    int previous = -2;
    // Glyphs 3, 4 and 7 with widths 500, 600 and 250 give 3[500 600]7[250]. Starting previous at
    // -2 makes glyph 0 open a run as well; with -1 it would seem to continue one.
    for (int gid = 0; gid < glyphCount_; ++gid) {
        if (!used[std::size_t(gid)])
            continue;
        if (gid != previous + 1) {
            if (previous >= 0)
                dict.append(']');
            appendInteger(dict, gid);
            dict.append('[');
        } else {
            dict.append(' ');
        }
        appendInteger(dict, width(std::uint16_t(gid)));
        previous = gid;
    }
    if (previous >= 0)
        dict.append(']');
    dict.append("]>>");
    file.writeObject(cidFont, dict);

    // The angle is a signed 16.16 fixed-point number: fff40000 is -12 degrees. Without the cast it
    // would come out as a large positive one.
    const double italicAngle = std::int32_t(u32(raw_.fontTable("post"), 4)) / 65536.0;
    const QByteArray os2 = raw_.fontTable("OS/2");
    // OS/2 tables before version 2 have no cap height; the ascent from hhea stands in.
    const int capHeight = u16(os2, 0) >= 2 ? i16(os2, 88) : i16(tables_.hhea, 4);
    dict = "<</Type/FontDescriptor/FontName" + name + "/Flags ";
    appendInteger(dict, 4 | (italicAngle != 0 ? 64 : 0)); // symbolic: glyph ids, no encoding
    dict.append("/FontBBox[");
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            dict.append(' ');
        appendNumber(dict, i16(tables_.head, 36 + 2 * k) * scale, 6);
    }
    dict.append("]/ItalicAngle ");
    appendNumber(dict, italicAngle, 2);
    dict.append("/Ascent ");
    appendNumber(dict, i16(tables_.hhea, 4) * scale, 6);
    dict.append("/Descent ");
    appendNumber(dict, i16(tables_.hhea, 6) * scale, 6);
    dict.append("/CapHeight ");
    appendNumber(dict, capHeight * scale, 6);
    dict.append("/StemV 80/FontFile2 ");
    appendInteger(dict, fontFile);
    dict.append(" 0 R>>");
    file.writeObject(descriptor, dict);

    // Length1 is the size before compression; writeStream() adds the compressed one as /Length.
    QByteArray streamDict("/Filter/FlateDecode/Length1 ");
    appendInteger(streamDict, program.size());
    file.writeStream(fontFile, streamDict, Deflated(program).bytes());
    file.writeStream(toUnicode, "/Filter/FlateDecode", Deflated(toUnicodeMap(usage)).bytes());
    return type0;
}

} // namespace r10::reportengine::pdf
