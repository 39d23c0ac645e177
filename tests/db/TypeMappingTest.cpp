/*
 * Checks how column types and raw values from the driver become the field types and values handed
 * to callers. Columns go through deliveredField, single values through deliveredValue, and
 * mapResult is tested on a whole result, where both kinds of conversion show together. The tests
 * need no database, since the server types are built by hand.
 */
#include "db/TypeMapping.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

namespace r10::db {
namespace {

// A scale of -1 means none was declared, as in NUMBER(2); a bare NUMBER has -1 for the precision
// too. The last member, a text length, does not apply to numbers.
ServerType number(int precision, int scale) {
    return ServerType{ServerType::Kind::Number, precision, scale, 0};
}

// `declared` only names the test; the mapping sees `type` alone.
struct MappingCase {
    const char* declared;
    ServerType type;
    FieldType delivered;
};

class TypeMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(TypeMapping, DeliversTheTypeOfTheFirstMatchingRule) {
    const FieldDef field = deliveredField(DriverColumn{"C", GetParam().type});
    EXPECT_EQ(field.type, GetParam().delivered) << fieldTypeName(field.type).toStdString();
}

// The cases sit on both sides of each limit: up to 2 digits fit Int8, 3 and 4 Int16, 5 to 8 Int32,
// and from 9 on the column is Float64. So is one with decimals, however short, as NUMBER(4,2)
// shows. A missing scale counts as 0 when a precision is given. A column with no known type is
// delivered as text.
INSTANTIATE_TEST_SUITE_P(
    Rules, TypeMapping,
    testing::Values(MappingCase{"NUMBER(1,0)", number(1, 0), FieldType::Int8},
                    MappingCase{"NUMBER(2)", number(2, -1), FieldType::Int8},
                    MappingCase{"NUMBER(3)", number(3, -1), FieldType::Int16},
                    MappingCase{"NUMBER(4,0)", number(4, 0), FieldType::Int16},
                    MappingCase{"NUMBER(5,0)", number(5, 0), FieldType::Int32},
                    MappingCase{"NUMBER(8)", number(8, -1), FieldType::Int32},
                    MappingCase{"NUMBER(9,0)", number(9, 0), FieldType::Float64},
                    MappingCase{"NUMBER(10)", number(10, -1), FieldType::Float64},
                    MappingCase{"NUMBER(10,2)", number(10, 2), FieldType::Float64},
                    MappingCase{"NUMBER(4,2)", number(4, 2), FieldType::Float64},
                    MappingCase{"NUMBER(38,38)", number(38, 38), FieldType::Float64},
                    MappingCase{"NUMBER", number(-1, -1), FieldType::Float64},
                    MappingCase{"DATE", {ServerType::Kind::Date, -1, -1, 0}, FieldType::DateTime},
                    MappingCase{"BLOB", {ServerType::Kind::Blob, -1, -1, 0}, FieldType::Bytes},
                    MappingCase{
                        "VARCHAR2(40)", {ServerType::Kind::Text, -1, -1, 40}, FieldType::WideText},
                    MappingCase{"always NULL", {}, FieldType::WideText}),
    [](const testing::TestParamInfo<MappingCase>& info) {
        // googletest accepts only letters, digits and underscores here, and the names must differ:
        // NUMBER(10,2) becomes NUMBER_10_2_. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name;
        for (const char c : std::string(info.param.declared))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(TypeMappingValues, ConvertsRawValuesToTheDeliveredType) {
    const FieldDef int16Field{"SEQUENCIA", FieldType::Int16, 0};
    EXPECT_EQ(deliveredValue(Value::int64(1234), int16Field), Value::int16(1234));
    EXPECT_EQ(deliveredValue(Value::float64(12.0), int16Field), Value::int16(12));
    // The server rounds when it stores into a scale-0 column.
    EXPECT_EQ(deliveredValue(Value::float64(12.5), int16Field), Value::int16(13));
    // NULL stays NULL and does not become a zero of the field's type.
    EXPECT_EQ(deliveredValue(Value::null(), int16Field), Value::null());

    const FieldDef dateField{"DATA_ABATE", FieldType::DateTime, 0};
    EXPECT_EQ(deliveredValue(Value::float64(45292.25), dateField), Value::dateTime(45292.25));
    EXPECT_EQ(deliveredValue(Value::int64(45292), dateField), Value::dateTime(45292));

    const FieldDef textField{"SIGLA", FieldType::WideText, 10};
    EXPECT_EQ(deliveredValue(Value::text("UE"), textField), Value::text("UE"));
    EXPECT_EQ(deliveredValue(Value::int64(7), textField), Value::text("7"));

    const FieldDef floatField{"VALOR_PH", FieldType::Float64, 0};
    EXPECT_EQ(deliveredValue(Value::int64(6), floatField), Value::float64(6));
}

TEST(TypeMappingValues, AValueThatDoesNotFitNamesItsColumn) {
    // 40000 is above the Int16 maximum of 32767, and the other two are texts where a number is
    // needed. A date column takes day numbers only, so even well-formed date text is refused.
    const struct {
        Value raw;
        FieldDef field;
    } cases[] = {
        {Value::int64(40000), {"SEQUENCIA", FieldType::Int16, 0}},
        {Value::text("abc"), {"VALOR_PH", FieldType::Float64, 0}},
        {Value::text("01/01/2024"), {"DATA_ABATE", FieldType::DateTime, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.name.toStdString());
        try {
            deliveredValue(c.raw, c.field);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.field.name)) << e.message().toStdString();
        }
    }
}

TEST(TypeMappingValues, MapsAWholeResult) {
    DriverResult raw;
    raw.columns = {{"LOTE", number(4, 0)}, {"PH", number(4, 2)}, {"X", {}}};
    // The second row deliberately has one value for three columns.
    raw.rows = {{Value::int64(3), Value::float64(5.8), Value::null()}, {Value::int64(4)}};
    raw.rowsAffected = 2;
    const ResultSet mapped = mapResult(std::move(raw));
    // Stops here on a wrong count, since the lines below index into the fields.
    ASSERT_EQ(mapped.fields.size(), 3u);
    EXPECT_EQ(mapped.fields[0].type, FieldType::Int16);
    EXPECT_EQ(mapped.fields[1].type, FieldType::Float64);
    ASSERT_EQ(mapped.rows.size(), 2u);
    EXPECT_EQ(mapped.rows[0][0], Value::int16(3));
    EXPECT_EQ(mapped.rows[0][1], Value::float64(5.8));
    // A short row is padded with NULLs rather than read out of bounds.
    EXPECT_EQ(mapped.rows[1], (Row{Value::int16(4), Value::null(), Value::null()}));
    EXPECT_EQ(mapped.rowsAffected, 2);
}

} // namespace
} // namespace r10::db
