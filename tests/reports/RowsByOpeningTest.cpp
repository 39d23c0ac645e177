// The answer of a statement over all of a run's openings, handed out one opening at a time.

#include "reports/RowsByOpening.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace r10::reports {
namespace {

using db::Value;

db::ResultSet answer(std::vector<db::Row> rows) {
    db::ResultSet all;
    all.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", db::FieldType::Float64, 0},
                  {"STATUS", db::FieldType::WideText, 100},
                  {"QUANTIDADE", db::FieldType::Float64, 0}};
    all.rows = std::move(rows);
    return all;
}

TEST(RowsByOpening, EachOpeningGetsItsOwnRowsInOrderWithoutTheIdColumn) {
    // The openings' rows interleaved, as a statement ordered by something else gives them.
    const RowsByOpening byOpening(answer({
        {Value::float64(7), Value::text("EU, CHN"), Value::float64(3)},
        {Value::float64(3), Value::text("MI"), Value::float64(1)},
        {Value::float64(7), Value::null(), Value::float64(2)},
        {Value::float64(3), Value::text("EU"), Value::float64(5)},
    }));
    const db::ResultSet seven = byOpening.of(7);
    ASSERT_EQ(seven.fields.size(), 2u);
    EXPECT_EQ(seven.fields[0].name, "STATUS");
    EXPECT_EQ(seven.rows, (std::vector<db::Row>{{Value::text("EU, CHN"), Value::float64(3)},
                                                {Value::null(), Value::float64(2)}}));
    EXPECT_EQ(byOpening.of(3).rows, (std::vector<db::Row>{{Value::text("MI"), Value::float64(1)},
                                                          {Value::text("EU"), Value::float64(5)}}));
    // Handing out does not use the rows up: a second pass gets them again.
    EXPECT_EQ(byOpening.of(7).rows, seven.rows);
}

TEST(RowsByOpening, AnOpeningWithoutRowsGetsTheFieldsAndNoRows) {
    for (const db::ResultSet& all :
         {answer({}), answer({{Value::float64(1), Value::text("EU"), Value::float64(1)}})}) {
        const db::ResultSet none = RowsByOpening(all).of(2);
        EXPECT_EQ(none.fields.size(), 2u);
        EXPECT_TRUE(none.rows.empty());
    }
}

TEST(RowsByOpening, RefusesAnAnswerWithoutOpeningIds) {
    db::ResultSet onlyIds;
    onlyIds.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", db::FieldType::Float64, 0}};
    EXPECT_THROW(RowsByOpening{onlyIds}, db::DbError);
    EXPECT_THROW(RowsByOpening(answer({{Value::null(), Value::text("EU"), Value::float64(1)}})),
                 db::DbError);
}

} // namespace
} // namespace r10::reports
