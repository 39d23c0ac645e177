/*
 * Checks the in-memory row source through its cursor: stepping to the end and back, the answers of
 * an empty source, and a detail source that shows just the rows matching its master's current row.
 * The linked walk restarts with first() after each move of the master.
 */
#include "reportengine/MemoryPipeline.h"
#include "reportengine/ReportError.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;

namespace {

MemoryPipeline threeRows() {
    return MemoryPipeline("items", {"ID", "NAME"}, {{1, "a"}, {2, "b"}, {3, "c"}});
}

TEST(MemoryPipeline, CursorKeepsTheLastRowAtEof) {
    MemoryPipeline p = threeRows();
    // Field lookup ignores case: "name" finds "NAME".
    const int name = p.fieldIndex("name");
    ASSERT_EQ(name, 1);
    p.first();
    EXPECT_FALSE(p.eof());
    EXPECT_EQ(p.value(name), "a");
    p.next();
    p.next();
    EXPECT_EQ(p.value(name), "c");
    // Stepping past the end sets eof but leaves the cursor on "c", so prior() goes to "b", not
    // back to "c".
    p.next();
    EXPECT_TRUE(p.eof());
    EXPECT_TRUE(p.hasRow());
    EXPECT_EQ(p.value(name), "c");
    p.prior();
    EXPECT_FALSE(p.eof());
    EXPECT_EQ(p.value(name), "b");
}

TEST(MemoryPipeline, EmptyPipelineHasNoRow) {
    MemoryPipeline p("none", {"ID"});
    p.first();
    EXPECT_TRUE(p.eof());
    EXPECT_FALSE(p.hasRow());
    EXPECT_FALSE(p.value(0).isValid());
    EXPECT_EQ(p.fieldIndex("ID"), 0);
    EXPECT_EQ(p.fieldIndex("MISSING"), -1);
}

TEST(MemoryPipeline, MasterLinkShowsTheRowsOfTheMastersCurrentRow) {
    MemoryPipeline master = threeRows();
    MemoryPipeline detail("details", {"MASTER", "X"},
                          {{1, "1a"}, {2, "2a"}, {1, "1b"}, {3, "3a"}, {1, "1c"}});
    // Detail rows are matched on MASTER = ID and keep their own order: key 1 gives 1a, 1b, 1c
    // although other keys lie between them.
    detail.setMaster(&master, "id", "master");
    auto walk = [&] {
        QStringList seen;
        for (detail.first(); !detail.eof(); detail.next())
            seen << detail.value(1).toString();
        return seen;
    };
    master.first();
    EXPECT_EQ(walk(), QStringList({"1a", "1b", "1c"}));
    master.next();
    EXPECT_EQ(walk(), QStringList({"2a"}));
    master.next();
    // A row added after linking must show up in the next walk.
    detail.appendRow({3, "3b"});
    EXPECT_EQ(walk(), QStringList({"3a", "3b"}));

    MemoryPipeline emptyMaster("none", {"ID"});
    // A master without a current row leaves the detail with no rows, not with all of them.
    detail.setMaster(&emptyMaster, "ID", "MASTER");
    emptyMaster.first();
    EXPECT_TRUE(walk().isEmpty());
    EXPECT_THROW(detail.setMaster(&master, "ID", "NOPE"), ReportError);
}

} // namespace
