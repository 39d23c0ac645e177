/*
 * Checks Dataset, a cursor over rows held in memory, from plain navigation to master-detail links.
 * Rows enter through a ResultSet, a Query set as provider, or field definitions followed by
 * createDataset; an index then orders them and a master link narrows them to those with the
 * current master's key. Record numbers, counts, eof and locate all refer to that resulting view.
 * Changes go through a buffer opened by append or edit and end in post or cancel, while
 * subscribers hear of each step. Small builder functions supply rows in deliberately unsorted
 * order, so that expected lists reveal the order applied.
 */
#include "db/Dataset.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FakeDriver.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <memory>

namespace r10::db {
namespace {

// The values of one field over the rows in view, walking the dataset as report code does.
QStringList walk(Dataset& dataset, const QString& fieldName) {
    // Leaves the dataset at eof on the last row, so a test that cares about the position must
    // check it before walking.
    QStringList values;
    for (dataset.first(); !dataset.eof(); dataset.next())
        values.append(dataset.fieldByName(fieldName).asString());
    return values;
}

// "SEQUENCIAL-BANDA" of every row in view.
QStringList walkItems(Dataset& items) {
    // On a linked detail this visits just the rows of the current master row, in index order,
    // giving texts such as 1-A.
    QStringList values;
    for (items.first(); !items.eof(); items.next())
        values.append(items.fieldByName("SEQUENCIAL").asString() + "-" +
                      items.fieldByName("BANDA").asString());
    return values;
}

// The lot numbers run 3, 1, 2, so insertion order cannot be mistaken for sorted order.
ResultSet lots() {
    return ResultSet{{{"LOTE", FieldType::Int16, 0}, {"NOME", FieldType::WideText, 40}},
                     {{Value::int16(3), Value::text("Fazenda Boa Vista")},
                      {Value::int16(1), Value::text("Sítio Alegre")},
                      {Value::int16(2), Value::text("Estância Velha")}},
                     0};
}

// Eof and bof are flags raised by trying to move past an end, not positions beyond it. With three
// rows, the third next() leaves recNo at 3 and sets eof; prior() from there goes to row 2 and
// clears the flag.
TEST(DatasetNavigation, MovesLikeThePlatformCursor) {
    Dataset ds("cds_lotes");
    ds.open(lots());
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.next();
    ds.next();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.eof()); // standing on the last row is not eof yet
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.fieldByName("LOTE").asInt(), 2);
    ds.prior();
    EXPECT_FALSE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    // Unlike next() arriving on the last row, last() raises eof at once.
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(2);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Sítio Alegre");
    ds.setRecNo(9); // out of range: stays
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(walk(ds, "LOTE"), (QStringList{"3", "1", "2"}));
}

// With no rows the record number is 0 and fields can still be read: they are NULL, which converts
// to 0 and to an empty string. Report code may therefore read fields without testing for an empty
// result first.
TEST(DatasetNavigation, AnEmptyResultIsBofAndEofWithNullFields) {
    Dataset ds;
    ds.open(ResultSet{{{"LOTE", FieldType::Int16, 0}}, {}, 0});
    ds.first();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.fieldByName("LOTE").isNull());
    EXPECT_EQ(ds.fieldByName("LOTE").asInt(), 0);
    EXPECT_EQ(ds.fieldByName("LOTE").asString(), "");
    EXPECT_TRUE(walk(ds, "LOTE").isEmpty());
}

// The first of several equal column names keeps its name and later ones get the suffixes _1 and
// _2. An unknown name gives nullptr from findField but an error from fieldByName that names both
// dataset and field.
TEST(DatasetFields, LookupIgnoresCaseAndAMissingNameIsNamedInTheError) {
    Dataset ds("cds_Relatorio");
    ds.open(
        ResultSet{{{"ID_CAMARA", FieldType::Float64, 0},
                   {"Destino", FieldType::WideText, 0},
                   {"ID_CAMARA", FieldType::Float64, 0},
                   {"ID_CAMARA", FieldType::Float64, 0}},
                  {{Value::float64(1), Value::text("UE"), Value::float64(2), Value::float64(3)}},
                  0});
    ds.first();
    EXPECT_EQ(&ds.fieldByName("id_camara"), &ds.field(0));
    EXPECT_EQ(ds.fieldByName("DESTINO").asString(), "UE");
    // Repeated column names stay reachable.
    EXPECT_EQ(ds.fieldByName("ID_CAMARA_1").asInt(), 2);
    EXPECT_EQ(ds.fieldByName("ID_CAMARA_2").asInt(), 3);
    EXPECT_EQ(ds.findField("NADA"), nullptr);
    try {
        ds.fieldByName("DESCRICAO_CAMARA");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "cds_Relatorio: Field 'DESCRICAO_CAMARA' not found");
    }
    // Four columns have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(ds.field(4), DbError);
}

// Halves go to the even neighbour: 2.5 reads as 2 and 3.5 as 4, where ordinary rounding would give
// 3 and 4. No first() is needed, since opening already stands on the first row.
TEST(DatasetFields, TypedReadsOfFloatFieldsRoundLikeThePlatform) {
    Dataset ds;
    ds.open(ResultSet{{{"X", FieldType::Float64, 0}},
                      {{Value::float64(2.5)}, {Value::float64(3.5)}, {Value::float64(-7.0)}},
                      0});
    EXPECT_EQ(ds.fieldByName("X").asInt(), 2); // ties to even
    ds.next();
    EXPECT_EQ(ds.fieldByName("X").asInt(), 4);
    ds.next();
    EXPECT_EQ(ds.fieldByName("X").asInt64(), -7);
    EXPECT_DOUBLE_EQ(ds.fieldByName("X").asDouble(), -7.0);
}

ResultSet pieces() {
    // Unsorted on purpose, with NULLs and equal keys in a known insertion order.
    const auto row = [](Value lote, int seq, const char* band, const char* tag) {
        return Row{std::move(lote), Value::int32(seq), Value::text(band), Value::text(tag)};
    };
    // TAG holds the insertion position of the row. r1 and r4 agree in all three other fields,
    // which makes them the pair that shows whether sorting is stable.
    return ResultSet{{{"LOTE", FieldType::Int16, 0},
                      {"SEQUENCIAL", FieldType::Int32, 0},
                      {"BANDA", FieldType::WideText, 1},
                      {"TAG", FieldType::WideText, 0}},
                     {row(Value::int16(2), 7, "B", "r0"), row(Value::int16(1), 9, "A", "r1"),
                      row(Value::null(), 3, "A", "r2"), row(Value::int16(2), 7, "A", "r3"),
                      row(Value::int16(1), 9, "A", "r4"), row(Value::int16(2), 1, "B", "r5")},
                     0};
}

// The index is named before opening and applied during it. The NULL lot r2 comes first, then lot 1
// with r1 before r4 as inserted, then lot 2 by sequence and band: r5, r3, r0.
TEST(DatasetIndex, SortsStablyWithNullsFirstAndKeepsTheCurrentRow) {
    Dataset ds("cds");
    ds.setIndexFieldNames("LOTE;SEQUENCIAL;BANDA");
    ds.open(pieces());
    EXPECT_EQ(walk(ds, "TAG"), (QStringList{"r2", "r1", "r4", "r5", "r3", "r0"}));

    ASSERT_TRUE(ds.locate("TAG", {Value::text("r5")}));
    // Field names may differ in case and have spaces around them. The current row is kept by
    // identity, not by number: r5 moves from fourth to sixth place and stays current.
    ds.setIndexFieldNames("banda; tag");
    EXPECT_EQ(ds.fieldByName("TAG").asString(), "r5");
    EXPECT_EQ(walk(ds, "TAG"), (QStringList{"r1", "r2", "r3", "r4", "r0", "r5"}));

    // An empty list removes the index and brings back insertion order, which sorting must
    // therefore not have destroyed.
    ds.setIndexFieldNames("");
    EXPECT_EQ(walk(ds, "TAG"), (QStringList{"r0", "r1", "r2", "r3", "r4", "r5"}));

    ds.setIndexFieldNames("SEQUENCIAL");
    // A list with one unknown field is refused as a whole, leaving the previous index name and row
    // order in force.
    EXPECT_THROW(ds.setIndexFieldNames("SEQUENCIAL;NADA"), DbError);
    EXPECT_EQ(ds.indexFieldNames(), "SEQUENCIAL");
    EXPECT_EQ(walk(ds, "TAG"), (QStringList{"r5", "r2", "r0", "r3", "r1", "r4"}));
}

// While the dataset is closed there are no fields to check the name against, so the setter accepts
// it and the error comes at opening. The failed open must not leave a half-open dataset.
TEST(DatasetIndex, AnIndexOnAMissingFieldFailsTheOpenAndLeavesItClosed) {
    Dataset ds("cds");
    ds.setIndexFieldNames("NADA");
    EXPECT_THROW(ds.open(pieces()), DbError);
    EXPECT_FALSE(ds.isActive());
}

// Openings of one day: chamber 1 was opened twice.
ResultSet openings() {
    // Openings 101 and 102 share chamber 1, so the chamber alone does not identify a master row
    // and links use both key fields.
    return ResultSet{{{"ID_HISTORICO_ABERTURA_CAMARA", FieldType::Float64, 0},
                      {"ID_CAMARA", FieldType::Float64, 0},
                      {"DESCRICAO_CAMARA", FieldType::WideText, 0}},
                     {{Value::float64(101), Value::float64(1), Value::text("01 - Câmara A")},
                      {Value::float64(102), Value::float64(1), Value::text("01 - Câmara A")},
                      {Value::float64(103), Value::float64(2), Value::text("02 - Câmara B")}},
                     0};
}

// Half carcasses of those openings, in no useful order, and one of an opening not listed.
// The chamber id is an Int32 here while the master holds Float64: they match by value.
ResultSet items() {
    const auto item = [](double opening, int chamber, int seq, const char* band) {
        return Row{Value::float64(opening), Value::int32(chamber), Value::int32(seq),
                   Value::text(band)};
    };
    // Of the 11 rows, 4 belong to opening 101, 3 to 102 and 2 to 103. Two match no master row:
    // opening 999, and opening 101 with chamber 2, which would slip in if just the first key field
    // were compared.
    return ResultSet{{{"ID_HISTORICO_ABERTURA_CAMARA", FieldType::Float64, 0},
                      {"ID_CAMARA", FieldType::Int32, 0},
                      {"SEQUENCIAL", FieldType::Int32, 0},
                      {"BANDA", FieldType::WideText, 1}},
                     {item(102, 1, 5, "B"), item(101, 1, 2, "B"), item(103, 2, 1, "A"),
                      item(101, 1, 2, "A"), item(102, 1, 5, "A"), item(101, 1, 1, "A"),
                      item(101, 1, 1, "B"), item(102, 1, 3, "A"), item(103, 2, 1, "B"),
                      item(999, 1, 7, "A"), item(101, 2, 8, "A")},
                     0};
}

// Links the items to the openings by a two-part key. The detail's index begins with the same two
// fields, so within one master row the remaining order is by sequence and band.
class MasterLinkTest : public testing::Test {
protected:
    MasterLinkTest() {
        master.open(openings());
        detail.open(items());
        detail.setIndexFieldNames("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA");
        detail.setMasterLink(&master, "ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA");
    }

    Dataset master{"cds_Relatorio"};
    Dataset detail{"cds_RelatorioItem"};
};

// Moving the master is enough to change what the detail shows; no call on the detail refreshes it.
// The inner walk is a full first-to-eof loop for each master row, as in a nested report.
TEST_F(MasterLinkTest, EachOpeningShowsOnlyItsOwnItemsInIndexOrder) {
    QStringList perMaster;
    for (master.first(); !master.eof(); master.next())
        perMaster.append(walkItems(detail).join(","));
    EXPECT_EQ(perMaster, (QStringList{"1-A,1-B,2-A,2-B", "3-A,5-A,5-B", "1-A,1-B"}));

    // The walks left the detail at its end, so this also shows that a new range puts it back on
    // its first row.
    master.setRecNo(2);
    EXPECT_EQ(detail.recordCount(), 3);
    EXPECT_EQ(detail.recNo(), 1);
    EXPECT_TRUE(detail.bof());
}

// A listener on the detail is told about movements of the master, but just when the visible rows
// change. Going from row 1 to row 2 counts once, setting row 2 again counts nothing, and going to
// row 3 makes two.
TEST_F(MasterLinkTest, ViewsOfTheDetailHearWhenTheMasterMoves) {
    int rowsChanged = 0;
    const Subscription subscription = detail.subscribe([&](DatasetEvent event) {
        if (event == DatasetEvent::RowsChanged)
            ++rowsChanged;
    });
    master.setRecNo(2);
    EXPECT_EQ(rowsChanged, 1);
    // Moving within the detail or to a master row with the same key changes no rows.
    detail.next();
    master.setRecNo(2);
    EXPECT_EQ(rowsChanged, 1);
    master.setRecNo(3);
    EXPECT_EQ(rowsChanged, 2);
}

// The link survives closing and reopening the master: the detail is empty meanwhile and shows its
// range again without being linked anew.
TEST_F(MasterLinkTest, AnEmptyClosedOrDestroyedMasterLeavesNoDanglingView) {
    master.close();
    EXPECT_TRUE(detail.isEmpty());
    master.open(openings());
    EXPECT_EQ(walkItems(detail).join(","), "1-A,1-B,2-A,2-B");
    master.emptyDataset();
    EXPECT_TRUE(detail.isEmpty());

    auto shortLived = std::make_unique<Dataset>("temporary");
    shortLived->open(openings());
    detail.setMasterLink(shortLived.get(), "ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA");
    EXPECT_EQ(detail.recordCount(), 4);
    // Destroying the master differs from closing it. The detail drops its pointer and the filter
    // with it, so all 11 rows come back into view instead of none.
    shortLived.reset();
    EXPECT_EQ(detail.master(), nullptr);
    EXPECT_EQ(detail.recordCount(), 11);
}

// Refused are a link back to a dataset that already depends on this one, a detail field that does
// not exist, and key lists of different length (two names against one). The refusal leaves no
// partial link: the master stays null and all 11 rows stay visible.
TEST_F(MasterLinkTest, LinkErrorsAreRefused) {
    EXPECT_THROW(master.setMasterLink(&detail, "ID_CAMARA"), DbError); // circular
    Dataset other;
    other.open(items());
    EXPECT_THROW(other.setMasterLink(&master, "ID_CAMARA", "NADA"), DbError);
    EXPECT_THROW(
        other.setMasterLink(&master, "ID_CAMARA;ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA"),
        DbError);
    EXPECT_EQ(other.master(), nullptr);
    EXPECT_EQ(other.recordCount(), 11);
}

// The test fills in sequence and band but not the key. The key comes from the current master row,
// 103 and chamber 2, with Float64 2 stored as Int32 2 to fit the detail's field. Without it the
// posted row would fall outside the range and vanish from view; with sequence 0 it sorts first.
TEST_F(MasterLinkTest, ANewDetailRowTakesTheMasterKeyAndJoinsTheRange) {
    master.setRecNo(3);
    detail.append();
    detail.fieldByName("SEQUENCIAL").setValue(Value::int32(0));
    detail.fieldByName("BANDA").setValue(Value::text("A"));
    detail.post();
    EXPECT_EQ(detail.fieldByName("ID_CAMARA").value(), Value::int32(2));
    EXPECT_EQ(walkItems(detail).join(","), "0-A,1-A,1-B");
}

// Sequence 1 exists under openings 101 and 103 but not under 102, so it must not be found here.
// Within 102 the order is 3-A, 5-A, 5-B, which puts 5-B at record 3.
TEST_F(MasterLinkTest, LocateSearchesOnlyTheRowsOfTheCurrentMaster) {
    master.setRecNo(2);
    EXPECT_FALSE(detail.locate("SEQUENCIAL", {Value::int32(1)}));
    EXPECT_TRUE(detail.locate("SEQUENCIAL;BANDA", {Value::int32(5), Value::text("B")}));
    EXPECT_EQ(detail.recNo(), 3);
}

// Keys are compared by value across types, so Int32 20 finds Float64 20 and the text 40 finds the
// number 40. Text must match in full and in case unless an option relaxes it, and the two options
// are independent: the partial key ch still fails on CHINA. A NULL key matches a NULL field.
TEST(DatasetLocate, MatchesByValueWithCaseAndPartialOptions) {
    Dataset ds("cds");
    ds.open(ResultSet{{{"CODIGO", FieldType::Float64, 0}, {"SIGLA", FieldType::WideText, 10}},
                      {{Value::float64(10), Value::text("UE")},
                       {Value::float64(20), Value::text("Hilton")},
                       {Value::null(), Value::text("CHINA")},
                       {Value::float64(40), Value::null()}},
                      0});
    EXPECT_TRUE(ds.locate("codigo", {Value::int32(20)}));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.locate("SIGLA", {Value::text("hilton")}));
    EXPECT_EQ(ds.recNo(), 2); // a failed locate does not move
    EXPECT_TRUE(ds.locate("SIGLA", {Value::text("hilton")}, {.caseInsensitive = true}));
    EXPECT_TRUE(ds.locate("SIGLA", {Value::text("CH")}, {.partialKey = true}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.locate("SIGLA", {Value::text("ch")}, {.partialKey = true}));
    EXPECT_TRUE(ds.locate("CODIGO", {Value::null()}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_TRUE(ds.locate("SIGLA;CODIGO", {Value::null(), Value::text("40")}));
    EXPECT_EQ(ds.recNo(), 4);
    // A key that cannot become a number is an error, not a miss, and so is a value list shorter
    // than the field list.
    EXPECT_THROW(ds.locate("CODIGO", {Value::text("vinte")}), DbError);
    EXPECT_THROW(ds.locate("CODIGO;SIGLA", {Value::int32(1)}), DbError);
}

// The general legend of the report: an in-memory table defined by field definitions.
class InMemoryTableTest : public testing::Test {
protected:
    // Field definitions come first, as createDataset builds the table from them and leaves it open
    // and empty.
    InMemoryTableTest() {
        legend.setFieldDefs(
            {{"descricao", FieldType::WideText, 88}, {"ph", FieldType::WideText, 39}});
        legend.createDataset();
    }

    // Values can be set because append has put the dataset in insert state. After post the new row
    // is current and the dataset is back in browse state.
    void add(const QString& descricao, const QString& ph) {
        legend.append();
        legend.fieldByName("descricao").setValue(Value::text(descricao));
        legend.fieldByName("ph").setValue(Value::text(ph));
        legend.post();
    }

    Dataset legend{"CDS_LegendaGeral"};
};

TEST_F(InMemoryTableTest, AppendedRowsArePostedAndOrderedByTheIndex) {
    EXPECT_TRUE(legend.isEmpty());
    add("UE - União Europeia sem Maturação", ">= 5,40 E <= 5,80");
    add("CHINA - China com Maturação", "<= 6,20");
    EXPECT_EQ(legend.recordCount(), 2);
    EXPECT_EQ(legend.fieldByName("ph").asString(), "<= 6,20"); // the posted row is current
    legend.setIndexFieldNames("descricao");
    // China sorts before UE, so the row added second comes out first.
    EXPECT_EQ(walk(legend, "PH"), (QStringList{"<= 6,20", ">= 5,40 E <= 5,80"}));
    // Exact, case-sensitive look-up of a description, as the legend collection does it.
    EXPECT_TRUE(legend.locate("descricao", {Value::text("CHINA - China com Maturação")}));
    EXPECT_FALSE(legend.locate("descricao", {Value::text("china - china com maturação")}));
}

// A text of 100 characters is shortened to the defined 88 without an error.
TEST_F(InMemoryTableTest, ATextLongerThanItsFieldIsCut) {
    add(QString(100, QChar('x')), "");
    EXPECT_EQ(legend.fieldByName("descricao").asString().size(), 88);
    // Either form is accepted for an empty text, so other code should not depend on telling NULL
    // from an empty string here.
    EXPECT_TRUE(legend.fieldByName("ph").isNull() || legend.fieldByName("ph").asString().isEmpty());
}

// After a post the row is read-only until edit is called. Cancel restores the stored value for an
// edited row, and for an appended one removes the row altogether, so the count stays at 1.
TEST_F(InMemoryTableTest, EditingNeedsEditModeAndCancelDropsTheBuffer) {
    add("A", "1");
    EXPECT_THROW(legend.fieldByName("ph").setValue(Value::text("2")), DbError);
    legend.edit();
    EXPECT_EQ(legend.state(), DatasetState::Edit);
    legend.fieldByName("ph").setValue(Value::text("2"));
    EXPECT_EQ(legend.fieldByName("ph").asString(), "2"); // reads see the buffer
    legend.cancel();
    EXPECT_EQ(legend.fieldByName("ph").asString(), "1");

    legend.append();
    legend.cancel();
    EXPECT_EQ(legend.recordCount(), 1);
}

// Moving away ends a pending append in one of two ways. With a value set, the row is posted and
// the count goes from 1 to 2; with nothing set, it is discarded and the count stays at 2, so no
// blank row is left behind.
TEST_F(InMemoryTableTest, NavigatingPostsAModifiedBufferAndDropsAnUntouchedOne) {
    add("A", "1");
    legend.append();
    legend.fieldByName("descricao").setValue(Value::text("B"));
    legend.first();
    EXPECT_EQ(legend.state(), DatasetState::Browse);
    EXPECT_EQ(legend.recordCount(), 2);

    legend.append();
    legend.first();
    EXPECT_EQ(legend.recordCount(), 2);
}

// Changing A to D moves the row behind B and C when it is posted. It stays current, so its record
// number goes from 1 to 3.
TEST_F(InMemoryTableTest, EditedRowsMoveToTheirNewPlaceInTheIndex) {
    legend.setIndexFieldNames("descricao");
    add("A", "1");
    add("B", "2");
    add("C", "3");
    ASSERT_TRUE(legend.locate("descricao", {Value::text("A")}));
    legend.edit();
    legend.fieldByName("descricao").setValue(Value::text("D"));
    legend.post();
    EXPECT_EQ(legend.recNo(), 3);
    EXPECT_EQ(walk(legend, "ph"), (QStringList{"2", "3", "1"}));
}

// The check happens in post, not while values are being set. A refused post keeps the insert state
// and the buffer, so the caller can supply the missing value and post again without re-entering
// the rest.
TEST_F(InMemoryTableTest, ARequiredFieldMustHoldAValueBeforePosting) {
    legend.fieldByName("ph").setRequired(true);
    legend.append();
    legend.fieldByName("descricao").setValue(Value::text("X"));
    try {
        legend.post();
        FAIL() << "posted without the required value";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("'ph'"));
    }
    EXPECT_EQ(legend.state(), DatasetState::Insert);
    legend.fieldByName("ph").setValue(Value::text("7"));
    legend.post();
    EXPECT_EQ(legend.recordCount(), 1);
}

// Conversion happens when a value is set: the text 12 becomes Int16 12. Since 70000 exceeds the
// Int16 limit of 32767 it is refused, and the 12 already in the buffer survives to be posted.
TEST_F(InMemoryTableTest, ValuesAreStoredInTheFieldTypeOrRefused) {
    Dataset ds("t");
    ds.setFieldDefs({{"N", FieldType::Int16, 0}, {"D", FieldType::DateTime, 0}});
    ds.createDataset();
    ds.append();
    ds.fieldByName("N").setValue(Value::text("12"));
    // Day and month are equal in this date, so the test does not settle which of them comes first
    // in the text.
    ds.fieldByName("D").setValue(Value::text("01/01/2024"));
    EXPECT_THROW(ds.fieldByName("N").setValue(Value::int32(70000)), DbError);
    ds.post();
    EXPECT_EQ(ds.fieldByName("N").value(), Value::int16(12));
    EXPECT_EQ(ds.fieldByName("D").value(), Value::dateTime(45292));
}

// Emptying keeps the table open and usable, whereas closing makes navigation an error. Creating it
// again starts without rows, so C is gone, and definitions can be replaced only between close and
// the next creation.
TEST_F(InMemoryTableTest, EmptyingAndRecreatingStartFresh) {
    add("A", "1");
    add("B", "2");
    legend.emptyDataset();
    EXPECT_TRUE(legend.isEmpty());
    add("C", "3");
    legend.close();
    EXPECT_FALSE(legend.isActive());
    EXPECT_THROW(legend.first(), DbError);
    legend.setFieldDefs({{"descricao", FieldType::WideText, 88}, {"ph", FieldType::WideText, 39}});
    legend.createDataset();
    EXPECT_TRUE(legend.isEmpty());
    EXPECT_THROW(legend.setFieldDefs({}), DbError); // not while open
}

// The fake returns its first parameter as the single row, so the field value tells which binding
// the execution used. The bound Int32 11 comes back as Int16 because the column is declared with
// four digits.
TEST(DatasetProvider, OpensThroughAQueryAndReopensAfterClose) {
    auto server = std::make_shared<test::FakeServer>();
    server->answer = [](const QString&, const std::vector<Parameter>& parameters) {
        DriverResult result;
        result.columns = {{"SEQUENCIA", {ServerType::Kind::Number, 4, 0, 0}}};
        result.rows = {{parameters.at(0).value}};
        return result;
    };
    Connection connection(std::make_unique<test::FakeDriver>(server));
    Query query(connection, {"SELECT SEQUENCIA FROM LOTE_ABATE WHERE SEQUENCIA = :S"});
    Dataset ds("cds_lotes");
    EXPECT_THROW(ds.open(), DbError); // no provider yet
    ds.setProvider(query);
    // Binding after setProvider still takes effect, because the query runs with the values it
    // holds at the moment of opening.
    query.bindInt("S", 11);
    ds.open();
    ds.open(); // already open: does not run again
    EXPECT_EQ(server->executed.size(), 1u);
    EXPECT_EQ(ds.fieldByName("SEQUENCIA").value(), Value::int16(11));
    EXPECT_EQ(ds.fieldByName("SEQUENCIA").type(), FieldType::Int16);

    // New values have no effect on rows already loaded; the dataset must be closed and opened
    // again to run the query a second time.
    ds.close();
    query.bindInt("S", 12);
    ds.open();
    EXPECT_EQ(server->executed.size(), 2u);
    EXPECT_EQ(ds.fieldByName("SEQUENCIA").asInt(), 12);

    // A statement that yields no result set cannot feed a dataset.
    Query command(connection, {"DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = 2"});
    // The earlier answer reads parameters.at(0), which would throw for this statement without
    // parameters, so it is removed to let the missing result set cause the failure.
    server->answer = nullptr;
    Dataset fromCommand("cds");
    fromCommand.setProvider(command);
    EXPECT_THROW(fromCommand.open(), DbError);
    EXPECT_FALSE(fromCommand.isActive());
}

// The list is compared as a whole, so an additional or reordered event fails the test. Setting a
// value reports ValueChanged while still in the buffer; posting reports the change of state before
// the change of rows.
TEST(DatasetEvents, ListenersFollowChangesUntilTheyUnsubscribe) {
    Dataset ds;
    std::vector<DatasetEvent> events;
    Subscription subscription = ds.subscribe([&](DatasetEvent e) { events.push_back(e); });
    ds.open(lots());
    ds.next();
    ds.edit();
    ds.fieldByName("NOME").setValue(Value::text("x"));
    ds.post();
    ds.close();
    EXPECT_EQ(events, (std::vector<DatasetEvent>{
                          DatasetEvent::Opened, DatasetEvent::Scrolled, DatasetEvent::StateChanged,
                          DatasetEvent::ValueChanged, DatasetEvent::StateChanged,
                          DatasetEvent::RowsChanged, DatasetEvent::Closed}));
    // After the reset the second open adds nothing, and the count stays at the seven events
    // recorded before.
    subscription.reset();
    ds.open(lots());
    EXPECT_EQ(events.size(), 7u);
}

} // namespace
} // namespace r10::db
