/*
 * Pins the contents of the field maps that pair dataset columns with API fields and JSON types.
 * Two tests build their own FieldMaps and check it by position and by column name; the last drives
 * the module-wide instance through load and unload, watching the count of live entries.
 */
#include "traceability/FieldMaps.h"

#include <gtest/gtest.h>

using namespace r10::traceability;

TEST(FieldMaps, EachMapHoldsItsEntriesInOrder) {
    FieldMaps maps;
    const int expected[kMapCount] = {36, 3, 23, 5, 4, 4, 8, 4};
    // Maps are numbered from 1 but their entries from 0, so map 1 with 36 entries ends at at(35).
    for (int n = 1; n <= kMapCount; ++n)
        EXPECT_EQ(maps.map(n).count(), expected[n - 1]) << "map " << n;
    // The sum of the counts above: 36+3+23+5+4+4+8+4.
    EXPECT_EQ(maps.totalEntries(), 87);

    const FieldMap& lot = maps.map(1);
    EXPECT_EQ(lot.at(0).apiField(), "nr_op");
    EXPECT_EQ(lot.at(35).datasetColumn(), "NUMERO_MONITORAMENTO_TAC");
    EXPECT_EQ(lot.at(15).datasetColumn(), kTraceabilityLotColumn);
    EXPECT_EQ(lot.at(20).jsonType(), JsonFieldType::Integer);
    EXPECT_EQ(maps.map(3).at(5).jsonType(), JsonFieldType::Numeric);
    EXPECT_EQ(maps.map(8).at(3).apiField(), "in_nr_lado");
}

TEST(FieldMaps, LookupByColumnName) {
    FieldMaps maps;
    const FieldMapEntry* abate = maps.map(1).find("DATA_ABATE");
    ASSERT_NE(abate, nullptr);
    EXPECT_EQ(abate->apiField(), "dt_abate");
    EXPECT_EQ(abate->jsonType(), JsonFieldType::Date);
    // The same column leads to another API field here: in_dt_abate, not map 1's dt_abate.
    for (int n : {4, 5, 6}) {
        const FieldMapEntry* entry = maps.map(n).find("DATA_ABATE");
        ASSERT_NE(entry, nullptr) << "map " << n;
        EXPECT_EQ(entry->apiField(), "in_dt_abate");
    }
    // Map 5 has no lot column, map 6 no weight.
    EXPECT_EQ(maps.map(5).find(kTraceabilityLotColumn), nullptr);
    EXPECT_EQ(maps.map(6).find("PESO"), nullptr);
    EXPECT_EQ(maps.map(3).find("DATA_ABATE"), nullptr) << "map 3 keys are lower case";

    // Four JSON fields of map 1 are filed under a single blank; the first of them is found.
    int blanks = 0;
    for (int i = 0; i < maps.map(1).count(); ++i)
        blanks += maps.map(1).at(i).datasetColumn() == " ";
    EXPECT_EQ(blanks, 5);
    EXPECT_EQ(maps.map(1).find(" ")->apiField(), "faz_num_lar_lau");
}

TEST(FieldMaps, ModuleMapsLiveFromLoadToUnload) {
    // Read before the first finalize, so the later counts agree only if no module maps are loaded
    // when the test starts.
    const int before = FieldMapEntry::liveInstances();
    finalizeFieldMaps();
    ASSERT_EQ(fieldMaps(), nullptr);
    initializeFieldMaps();
    ASSERT_NE(fieldMaps(), nullptr);
    EXPECT_EQ(FieldMapEntry::liveInstances(), before + 87);
    finalizeFieldMaps();
    EXPECT_EQ(fieldMaps(), nullptr);
    EXPECT_EQ(FieldMapEntry::liveInstances(), before);
}
