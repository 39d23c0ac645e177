// The day's totals of a run, summed from its openings' chamber totals.

#include "reports/OverallTotals.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace r10::reports {
namespace {

using db::Value;

const QString kApproved = QStringLiteral("Número de Carcaças Aprovadas:");
const QString kRejected = QStringLiteral("Número de Carcaças Reprovadas:");

// The chamber totals as the statement gives them: opening, STATUS, SITUACAO, QUANTIDADE and
// the opening's QTDE_TOTAL, the counts of type `counts`.
RowsByOpening chamberTotals(std::vector<db::Row> rows,
                            db::FieldType counts = db::FieldType::Float64) {
    // Rows carry no names, so each one must list its five cells in this field order. Both count
    // columns share one type, and `counts` has to match the kind of the values in `rows`.
    db::ResultSet all;
    all.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", db::FieldType::Float64, 0},
                  {"STATUS", db::FieldType::WideText, 100},
                  {"SITUACAO", db::FieldType::WideText, 30},
                  {"QUANTIDADE", counts, 0},
                  {"QTDE_TOTAL", counts, 0}};
    all.rows = std::move(rows);
    return RowsByOpening(std::move(all));
}

// Takes the status as a Value so that a row can have a NULL one. Its counts are Float64, which
// fits only the default `counts` of chamberTotals; the Int32 test writes its rows out instead.
db::Row total(double opening, Value status, const QString& situation, double count,
              double openingTotal) {
    return {Value::float64(opening), std::move(status), Value::text(situation),
            Value::float64(count), Value::float64(openingTotal)};
}

// QTDE_TOTAL repeats on every row of an opening and must be added once per opening: 10 + 8 + 4 =
// 22, where adding it row by row would give 48. "MI" is approved in opening 11 (5) and rejected in
// opening 12 (2), so its single row reads 7 and rejected. The NULL status forms a group of its
// own.
TEST(OverallTotals, SumEachStatusOverTheOpeningsApprovedOnlyWhereEveryOpeningWas) {
    const db::ResultSet day = overallTotalsOf(chamberTotals({
        total(10, Value::text("EU, CHN"), kApproved, 6, 10),
        total(10, Value::text("Graxaria - contusão"), kRejected, 4, 10),
        total(11, Value::text("EU, CHN"), kApproved, 3, 8),
        total(11, Value::text("MI"), kApproved, 5, 8),
        total(12, Value::null(), kRejected, 1, 4),
        total(12, Value::text("MI"), kRejected, 2, 4),
        total(12, Value::text("Ágio"), kApproved, 1, 4),
    }));
    // Stops the test here on a wrong count, since fields[3] is read below.
    ASSERT_EQ(day.fields.size(), 4u);
    EXPECT_EQ(day.fields[0].name, "STATUS");
    EXPECT_EQ(day.fields[3].name, "QTDE_TOTAL");
    // NULL first, then by the texts' bytes: "Á" (C3 81 in UTF-8) after every ASCII letter.
    const std::vector<db::Row> expected = {
        {Value::null(), Value::text(kRejected), Value::float64(1), Value::float64(22)},
        {Value::text("EU, CHN"), Value::text(kApproved), Value::float64(9), Value::float64(22)},
        {Value::text("Graxaria - contusão"), Value::text(kRejected), Value::float64(4),
         Value::float64(22)},
        {Value::text("MI"), Value::text(kRejected), Value::float64(7), Value::float64(22)},
        {Value::text("Ágio"), Value::text(kApproved), Value::float64(1), Value::float64(22)},
    };
    EXPECT_EQ(day.rows, expected);
}

TEST(OverallTotals, ARunWithoutHalvesHasTheFieldsAndNoRows) {
    // With no opening to sum, the four result fields must still be there, so they can't depend on
    // a first row.
    const db::ResultSet day = overallTotalsOf(chamberTotals({}));
    EXPECT_EQ(day.fields.size(), 4u);
    EXPECT_TRUE(day.rows.empty());
}

TEST(OverallTotals, CountsKeepTheKindOfTheChamberTotals) {
    // Two openings share one status, so both columns add across them: 2 + 3 = 5, expected as int32
    // just as the input was, not widened to Float64.
    const db::ResultSet day =
        overallTotalsOf(chamberTotals({{Value::float64(1), Value::text("EU"),
                                        Value::text(kApproved), Value::int32(2), Value::int32(2)},
                                       {Value::float64(2), Value::text("EU"),
                                        Value::text(kApproved), Value::int32(3), Value::int32(3)}},
                                      db::FieldType::Int32));
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0][2], Value::int32(5));
    EXPECT_EQ(day.rows[0][3], Value::int32(5));
}

TEST(OverallTotals, RefusesTotalsWithoutTheirFields) {
    db::ResultSet all;
    // SITUACAO and both count columns are left out. There are no rows either, so the error has to
    // come from checking the fields, not from reading a cell.
    all.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", db::FieldType::Float64, 0},
                  {"STATUS", db::FieldType::WideText, 100}};
    EXPECT_THROW(overallTotalsOf(RowsByOpening(std::move(all))), db::DbError);
}

} // namespace
} // namespace r10::reports
