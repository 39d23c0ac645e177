#include "traceability/FieldMaps.h"

#include <gtest/gtest.h>

using namespace r10::traceability;

TEST(FieldMaps, EachMapHoldsItsEntriesInOrder) {
    MapeamentoDadosParaJSON maps;
    const int expected[kMapCount] = {36, 3, 23, 5, 4, 4, 8, 4};
    for (int n = 1; n <= kMapCount; ++n)
        EXPECT_EQ(maps.map(n).count(), expected[n - 1]) << "map " << n;
    EXPECT_EQ(maps.totalEntries(), 87);

    const FieldMap& lot = maps.map(1);
    EXPECT_EQ(lot.at(0).NomeColunaAPI(), "nr_op");
    EXPECT_EQ(lot.at(35).NomeColunaDataSet(), "NUMERO_MONITORAMENTO_TAC");
    EXPECT_EQ(lot.at(15).NomeColunaDataSet(), kColunaLoteRastreabilidade);
    EXPECT_EQ(lot.at(20).TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
    EXPECT_EQ(maps.map(3).at(5).TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
    EXPECT_EQ(maps.map(8).at(3).NomeColunaAPI(), "in_nr_lado");
}

TEST(FieldMaps, LookupByColumnName) {
    MapeamentoDadosParaJSON maps;
    const TDeDadosParaJSON* abate = maps.map(1).find("DATA_ABATE");
    ASSERT_NE(abate, nullptr);
    EXPECT_EQ(abate->NomeColunaAPI(), "dt_abate");
    EXPECT_EQ(abate->TipoDoCampoJSON(), TJSONTipoCampo::tpDate);
    for (int n : {4, 5, 6}) {
        const TDeDadosParaJSON* entry = maps.map(n).find("DATA_ABATE");
        ASSERT_NE(entry, nullptr) << "map " << n;
        EXPECT_EQ(entry->NomeColunaAPI(), "in_dt_abate");
    }
    // Map 5 has no lot column, map 6 no weight.
    EXPECT_EQ(maps.map(5).find(kColunaLoteRastreabilidade), nullptr);
    EXPECT_EQ(maps.map(6).find("PESO"), nullptr);
    EXPECT_EQ(maps.map(3).find("DATA_ABATE"), nullptr) << "map 3 keys are lower case";

    // Four JSON fields of map 1 are filed under a single blank; the first of them is found.
    int blanks = 0;
    for (int i = 0; i < maps.map(1).count(); ++i)
        blanks += maps.map(1).at(i).NomeColunaDataSet() == " ";
    EXPECT_EQ(blanks, 5);
    EXPECT_EQ(maps.map(1).find(" ")->NomeColunaAPI(), "faz_num_lar_lau");
}

TEST(FieldMaps, ModuleMapsLiveFromLoadToUnload) {
    const int before = TDeDadosParaJSON::liveInstances();
    finalizeFieldMaps();
    ASSERT_EQ(fieldMaps(), nullptr);
    initializeFieldMaps();
    ASSERT_NE(fieldMaps(), nullptr);
    EXPECT_EQ(TDeDadosParaJSON::liveInstances(), before + 87);
    finalizeFieldMaps();
    EXPECT_EQ(fieldMaps(), nullptr);
    EXPECT_EQ(TDeDadosParaJSON::liveInstances(), before);
}
