/*
 * Builds a smaller TrueType font from the tables of a full one. The set of wanted glyphs is first
 * completed with the components that composite glyphs refer to; then glyf, loca and hmtx are
 * rebuilt, and head, hhea and maxp are patched to match them. Last, the table directory and the
 * padded tables are written, and the checksum of the whole is stored in head. Glyph ids never
 * change, so the component references inside the outlines stay right without being rewritten.
 */
#include "reportengine/TrueTypeSubset.h"

#include "reportengine/BigEndian.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace r10::reportengine {

namespace {

using namespace bigendian;

// Adds the table up as big-endian 32-bit words; overflow wraps, as the format's checksum expects.
std::uint32_t checksum(const QByteArray& table) {
    std::uint32_t sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4)
        sum += u32(table, at); // the last word is padded with zeros by u16's bound
    return sum;
}

// Where glyph `gid`'s outline lies in `glyf`.
struct GlyphSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Reads loca, which has one entry more than there are glyphs: a glyph ends where the next one
// begins. valid() must hold before span() is used, and the tables must outlive this object, which
// keeps a reference to them.
class GlyphLocations {
public:
    GlyphLocations(const TrueTypeTables& font, std::uint32_t glyphCount)
        : font_(font), longOffsets_(u16(font.head, 50) == 1), count_(glyphCount) {}

    bool valid() const {
        const qsizetype entry = longOffsets_ ? 4 : 2;
        return font_.loca.size() >= (qsizetype(count_) + 1) * entry;
    }

    GlyphSpan span(std::uint32_t gid) const {
        const qsizetype begin = offset(gid);
        const qsizetype end = offset(gid + 1);
        // Equal offsets mean a glyph without an outline, such as a space; offsets that run
        // backwards or past glyf are treated the same way.
        if (end <= begin || end > font_.glyf.size())
            return {};
        return {begin, end - begin};
    }

private:
    qsizetype offset(std::uint32_t index) const {
        // Short entries hold half the offset: a stored 100 means byte 200.
        return longOffsets_ ? qsizetype(u32(font_.loca, qsizetype(index) * 4))
                            : qsizetype(u16(font_.loca, qsizetype(index) * 2)) * 2;
    }

    const TrueTypeTables& font_;
    bool longOffsets_;
    std::uint32_t count_;
};

// Adds the components of every composite glyph in `used` to it.
void addComponents(const TrueTypeTables& font, const GlyphLocations& locations,
                   std::vector<bool>& used) {
    enum : std::uint32_t {
        kWordArguments = 0x0001,
        kScale = 0x0008,
        kMoreComponents = 0x0020,
        kXYScale = 0x0040,
        kTwoByTwo = 0x0080,
    };
    // Work list of glyphs still to be looked into. A component is marked before it is pushed, so
    // each glyph enters once and even circular references come to an end.
    std::vector<std::uint32_t> pending;
    for (std::uint32_t gid = 0; gid < used.size(); ++gid)
        if (used[gid])
            pending.push_back(gid);
    while (!pending.empty()) {
        const GlyphSpan glyph = locations.span(pending.back());
        pending.pop_back();
        // The outline starts with a 10 byte header whose first value is the contour count,
        // negative for a composite glyph.
        if (glyph.length < 10 || i16(font.glyf, glyph.offset) >= 0)
            continue; // empty or a simple glyph
        qsizetype at = glyph.offset + 10;
        const qsizetype end = glyph.offset + glyph.length;
        // Set so that the loop reads the first component; from then on each record tells whether
        // another follows.
        std::uint32_t flags = kMoreComponents;
        while ((flags & kMoreComponents) && at + 4 <= end) {
            flags = u16(font.glyf, at);
            const std::uint32_t component = u16(font.glyf, at + 2);
            if (component < used.size() && !used[component]) {
                used[component] = true;
                pending.push_back(component);
            }
            // Steps over flags and glyph id (4 bytes), the two arguments and the optional scale.
            // Flags 0x0029 mean word arguments, one scale and more to come: 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & kWordArguments) ? 4 : 2);
            if (flags & kScale)
                at += 2;
            else if (flags & kXYScale)
                at += 4;
            else if (flags & kTwoByTwo)
                at += 8;
        }
    }
}

} // namespace

QByteArray subsetTrueType(const TrueTypeTables& font, std::vector<bool> used) {
    const std::uint32_t glyphCount = u16(font.maxp, 4);
    const std::uint32_t metricsCount = u16(font.hhea, 34);
    // hmtx holds metricsCount pairs of 4 bytes, then a bare 2 byte bearing for each remaining
    // glyph.
    if (font.head.size() < 54 || font.hhea.size() < 36 || font.maxp.size() < 6 || glyphCount == 0 ||
        metricsCount == 0 || metricsCount > glyphCount ||
        font.hmtx.size() < qsizetype(metricsCount) * 4 + qsizetype(glyphCount - metricsCount) * 2)
        return {};
    const GlyphLocations locations(font, glyphCount);
    if (!locations.valid())
        return {};
    used.resize(glyphCount, false);
    used[0] = true; // .notdef: what a reader draws for a missing glyph
    addComponents(font, locations, used);
    // Trims unused ids from the end only: if 40 is the highest id used, 41 glyphs are kept. Glyph
    // 0 always stays.
    std::uint32_t kept = glyphCount;
    while (kept > 1 && !used[kept - 1])
        --kept;

    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    for (std::uint32_t gid = 0; gid < kept; ++gid) {
        // Written for unused glyphs too; their offset equals the next one, which makes them empty.
        append32(loca, std::uint32_t(glyf.size()));
        if (used[gid]) {
            const GlyphSpan glyph = locations.span(gid);
            glyf.append(font.glyf.constData() + glyph.offset, glyph.length);
            while (glyf.size() % 4 != 0)
                glyf.append('\0');
        }
        // Glyphs past the last full pair share its advance and have only a bearing of their own.
        const std::uint32_t advance =
            u16(font.hmtx, qsizetype(std::min(gid, metricsCount - 1)) * 4);
        const std::uint32_t leftBearing =
            gid < metricsCount
                ? u16(font.hmtx, qsizetype(gid) * 4 + 2)
                : u16(font.hmtx, qsizetype(metricsCount) * 4 + qsizetype(gid - metricsCount) * 2);
        append16(hmtx, advance);
        append16(hmtx, leftBearing);
    }
    // The closing entry, which gives the last glyph its end.
    append32(loca, std::uint32_t(glyf.size()));

    QByteArray head = font.head;
    put32(head, 8, 0);  // checkSumAdjustment, set once the whole font is known
    put16(head, 50, 1); // long loca offsets
    QByteArray hhea = font.hhea;
    // Every kept glyph was given a full pair above, so the metrics count equals the glyph count.
    put16(hhea, 34, kept);
    QByteArray maxp = font.maxp;
    put16(maxp, 4, kept);

    // In the order of their tags, as the table directory lists them.
    const std::array<std::pair<const char*, const QByteArray*>, 9> all{{
        {"cvt ", &font.cvt},
        {"fpgm", &font.fpgm},
        {"glyf", &glyf},
        {"head", &head},
        {"hhea", &hhea},
        {"hmtx", &hmtx},
        {"loca", &loca},
        {"maxp", &maxp},
        {"prep", &font.prep},
    }};
    // Tables without data get no directory entry.
    std::vector<std::pair<const char*, const QByteArray*>> tables;
    for (const auto& table : all)
        if (!table.second->isEmpty())
            tables.push_back(table);

    const auto count = std::uint32_t(tables.size());
    // Finds the largest power of two not above the table count, for the header's search fields.
    // Nine tables give 8 and 3, so the fields are 128, 3 and 16.
    std::uint32_t power = 1;
    std::uint32_t log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, count);
    append16(out, power * 16);
    append16(out, log2);
    append16(out, count * 16 - power * 16);
    // Data starts after the 12 byte header and 16 bytes per entry: at 156 for nine tables.
    std::uint32_t offset = 12 + count * 16;
    qsizetype headOffset = 0;
    for (const auto& [tag, data] : tables) {
        out.append(tag, 4);
        append32(out, checksum(*data));
        append32(out, offset);
        append32(out, std::uint32_t(data->size()));
        if (data == &head)
            headOffset = offset;
        // Rounds up to a multiple of 4, so a 54 byte head takes 56. The padding written below must
        // follow the same rule, while the directory keeps the unpadded size.
        offset += (std::uint32_t(data->size()) + 3) & ~3u;
    }
    for (const auto& table : tables) {
        out.append(*table.second);
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    // Must come last, with the field still zero: the sum covers every byte of the output, and the
    // value stored here brings the font's total to 0xB1B0AFBA.
    put32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace r10::reportengine
