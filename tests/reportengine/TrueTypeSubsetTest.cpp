#include "reportengine/TrueTypeSubset.h"
#include "reportengine/Font.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace r10::reportengine;

namespace {

TrueTypeTables tablesOf(const QRawFont& font) {
    return {font.fontTable("head"), font.fontTable("hhea"), font.fontTable("maxp"),
            font.fontTable("hmtx"), font.fontTable("loca"), font.fontTable("glyf"),
            font.fontTable("cvt "), font.fontTable("fpgm"), font.fontTable("prep")};
}

// The subset keeps the outlines and advances of the glyphs asked for, under their ids (and those
// of their components, since accented letters are often built from two glyphs), and drops the
// others: it loads as a font of its own.
TEST(TrueTypeSubset, KeepsTheGlyphsUsedUnderTheirIdsAndNothingElse) {
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold);
        const QRawFont original = QRawFont::fromFont(toQFont({"Arial", 10, bold}));
        ASSERT_TRUE(original.isValid());
        const QList<quint32> kept = original.glyphIndexesForString(QStringLiteral("Aãçé%"));
        const QList<quint32> dropped = original.glyphIndexesForString(QStringLiteral("BZqw"));
        std::vector<bool> used(65536, false);
        for (quint32 gid : kept)
            used[gid] = true;

        const QByteArray program = subsetTrueType(tablesOf(original), used);
        ASSERT_FALSE(program.isEmpty());
        EXPECT_LT(program.size(), original.fontTable("glyf").size() / 10);
        // Unhinted, as the report measures (toQFont): advances compared in design units.
        const QRawFont subset(program, original.pixelSize(), QFont::PreferNoHinting);
        ASSERT_TRUE(subset.isValid());
        for (quint32 gid : kept) {
            EXPECT_EQ(subset.pathForGlyph(gid), original.pathForGlyph(gid)) << gid;
            EXPECT_FALSE(subset.pathForGlyph(gid).isEmpty()) << gid;
            EXPECT_EQ(subset.advancesForGlyphIndexes({gid}),
                      original.advancesForGlyphIndexes({gid}))
                << gid;
        }
        for (quint32 gid : dropped)
            EXPECT_TRUE(subset.pathForGlyph(gid).isEmpty()) << gid;
    }
}

TEST(TrueTypeSubset, RefusesTablesItCannotRead) {
    const QRawFont font = QRawFont::fromFont(toQFont({"Arial", 10}));
    TrueTypeTables tables = tablesOf(font);
    std::vector<bool> used(10, true);
    TrueTypeTables noGlyphs = tables;
    noGlyphs.loca.truncate(8);
    EXPECT_TRUE(subsetTrueType(noGlyphs, used).isEmpty());
    TrueTypeTables noMetrics = tables;
    noMetrics.hmtx.clear();
    EXPECT_TRUE(subsetTrueType(noMetrics, used).isEmpty());
    TrueTypeTables noHeader = tables;
    noHeader.head.truncate(20);
    EXPECT_TRUE(subsetTrueType(noHeader, used).isEmpty());
}

} // namespace
