/*
 * Checks the tagged value type of the database layer and its fixed-point currency: building
 * values, reading them as text or bytes, converting, comparing and rounding. Most tests walk a
 * local table or an ordered array, and a trace names the entry that failed. Values are built
 * through the static factories, and refusals are expected as DbError. No state is shared between
 * the tests, so they can run in any order.
 */
#include "db/Value.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace r10::db {
namespace {

// One row of the factory table: the value is built by a factory, and kind and text are what it
// must report.
struct TextCase {
    const char* label;
    Value value;
    ValueKind kind;
    QString text;
};

// The numbers are picked to expose detours through other types. 9007199254740993 is 2^53 + 1,
// which a double cannot hold, so its last digit survives only if the integer is written directly.
// 0.1 + 0.2 is slightly more than 0.3 as a double, yet must read "0.3", and negative zero loses
// its sign.
TEST(Value, FactoriesTagTheKindAndWriteThePlainTextForm) {
    // Currency counts ten-thousandths: 125000 ticks read "12.5" and -1 tick reads "-0.0001". A
    // date is a day number with the time as its fraction: 45000 is 15/03/2023 and .75 adds
    // 18:00:00. A whole number shows no time, and 0.5, with day zero, shows no date.
    const TextCase cases[] = {
        {"empty", Value(), ValueKind::Empty, ""},
        {"null", Value::null(), ValueKind::Null, ""},
        {"boolean", Value::boolean(true), ValueKind::Boolean, "True"},
        {"int8", Value::int8(-5), ValueKind::Int8, "-5"},
        {"int16", Value::int16(1234), ValueKind::Int16, "1234"},
        {"int32", Value::int32(-2147483647 - 1), ValueKind::Int32, "-2147483648"},
        {"int64", Value::int64(9007199254740993LL), ValueKind::Int64, "9007199254740993"},
        {"uint8", Value::uint8(255), ValueKind::UInt8, "255"},
        {"uint64", Value::uint64(std::numeric_limits<std::uint64_t>::max()), ValueKind::UInt64,
         "18446744073709551615"},
        {"float64 whole", Value::float64(12.0), ValueKind::Float64, "12"},
        {"float64 sum", Value::float64(0.1 + 0.2), ValueKind::Float64, "0.3"},
        {"float64 negative zero", Value::float64(-0.0), ValueKind::Float64, "0"},
        {"float32", Value::float32(0.1f), ValueKind::Float32, "0.1"},
        {"currency", Value::currency(Currency::fromTicks(125000)), ValueKind::Currency, "12.5"},
        {"negative currency", Value::currency(Currency::fromTicks(-1)), ValueKind::Currency,
         "-0.0001"},
        {"date", Value::dateTime(45000), ValueKind::DateTime, "15/03/2023"},
        {"date and time", Value::dateTime(45000.75), ValueKind::DateTime, "15/03/2023 18:00:00"},
        {"time only", Value::dateTime(0.5), ValueKind::DateTime, "12:00:00"},
        {"ansi text", Value::ansiText("Maturação"), ValueKind::AnsiText, "Maturação"},
        {"wide text", Value::text("Conforme"), ValueKind::WideText, "Conforme"},
        {"system text", Value::systemText("x"), ValueKind::SystemText, "x"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

// Kinds without a text form throw instead of giving an empty string, which would look the same as
// null or empty.
TEST(Value, TagsAndBytesHaveNoTextForm) {
    EXPECT_THROW(Value::arrayTag().toString(), DbError);
    EXPECT_THROW(Value::referenceTag().toString(), DbError);
    EXPECT_THROW(Value::bytes("BM").toString(), DbError);
    EXPECT_EQ(Value::bytes("BM").toBytes(), QByteArray("BM"));
}

// Binary content of any length comes back byte for byte, zeros and high bytes included; values
// compare by content and length (a shorter prefix first), never equal to a text of the same bytes.
TEST(Value, BytesKeepTheirContentAndOrder) {
    // The order matters: each entry must sort before the next, as the loop compares neighbours.
    // Lengths are given where a zero byte occurs, since a plain literal would end at it. "BM\xff"
    // precedes "BN" although it is longer, because M against N decides at the second byte.
    const QByteArray contents[] = {QByteArray(), QByteArray("\0", 1), QByteArray("\0\0", 2),
                                   QByteArray("B"), QByteArray("BM"), QByteArray("BM\xff", 3),
                                   QByteArray("BN")};
    for (std::size_t i = 0; i < std::size(contents); ++i) {
        const Value value = Value::bytes(contents[i]);
        EXPECT_EQ(value.kind(), ValueKind::Bytes);
        EXPECT_EQ(value.toBytes(), contents[i]) << i;
        EXPECT_EQ(value, Value::bytes(contents[i])) << i;
        // The last entry has no successor to compare with.
        if (i + 1 < std::size(contents)) {
            const Value next = Value::bytes(contents[i + 1]);
            EXPECT_FALSE(value == next) << i;
            EXPECT_TRUE(compareValues(value, next) < 0) << i;
            EXPECT_TRUE(compareValues(next, value) > 0) << i;
        }
    }
    EXPECT_FALSE(Value::bytes("BM") == Value::text("BM"));
    // Converting to the kind a value already has is allowed for bytes, though bytes to a number is
    // refused in the conversion table.
    EXPECT_EQ(Value::bytes("BM").convertedTo(ValueKind::Bytes).toBytes(), QByteArray("BM"));
}

struct ConversionCase {
    const char* label;
    Value input;
    ValueKind target;
    std::optional<Value> expected; // nullopt: the conversion must fail
};

// A conversion must be exact or fail: 2.0 fits an int16 but 2.5 is not rounded, and 123456 ticks
// (12.3456) are no int32 while 120000 ticks give 12. Null and empty are no failures; they pass
// through unchanged whatever the target. Text is read with a decimal point, so "1,5" is refused.
TEST(Value, ConvertsBetweenKindsOrFailsClearly) {
    const ConversionCase cases[] = {
        {"text to int32", Value::text("12"), ValueKind::Int32, Value::int32(12)},
        {"blank-padded text to int32", Value::text(" 12 "), ValueKind::Int32, Value::int32(12)},
        {"not a number", Value::text("12a"), ValueKind::Int32, std::nullopt},
        {"decimal text to int32", Value::text("12.5"), ValueKind::Int32, std::nullopt},
        {"whole double to int16", Value::float64(2.0), ValueKind::Int16, Value::int16(2)},
        {"fractional double to int16", Value::float64(2.5), ValueKind::Int16, std::nullopt},
        {"int32 over int16", Value::int32(40000), ValueKind::Int16, std::nullopt},
        {"int16 lower bound", Value::int32(-32768), ValueKind::Int16, Value::int16(-32768)},
        {"negative to uint8", Value::int64(-1), ValueKind::UInt8, std::nullopt},
        {"uint64 max to int64", Value::uint64(std::numeric_limits<std::uint64_t>::max()),
         ValueKind::Int64, std::nullopt},
        {"huge double to float32", Value::float64(1e300), ValueKind::Float32, std::nullopt},
        {"text to float64", Value::text("1.5"), ValueKind::Float64, Value::float64(1.5)},
        {"text is not a float", Value::text("abc"), ValueKind::Float64, std::nullopt},
        {"comma decimal is not read", Value::text("1,5"), ValueKind::Float64, std::nullopt},
        {"null stays null", Value::null(), ValueKind::Int32, Value::null()},
        {"empty stays empty", Value(), ValueKind::Float64, Value()},
        {"boolean is no number", Value::boolean(true), ValueKind::Int32, std::nullopt},
        {"number to boolean", Value::int32(1), ValueKind::Boolean, Value::boolean(true)},
        {"text to boolean", Value::text("FALSE"), ValueKind::Boolean, Value::boolean(false)},
        {"date to text", Value::dateTime(45292), ValueKind::WideText, Value::text("01/01/2024")},
        {"text to date", Value::text("25/12/2023"), ValueKind::DateTime, Value::dateTime(45285)},
        {"impossible date", Value::text("31/02/2023"), ValueKind::DateTime, std::nullopt},
        {"array tag", Value::arrayTag(), ValueKind::WideText, std::nullopt},
        {"bytes to number", Value::bytes("x"), ValueKind::Float64, std::nullopt},
        {"currency with cents to int", Value::currency(Currency::fromTicks(123456)),
         ValueKind::Int32, std::nullopt},
        {"whole currency to int", Value::currency(Currency::fromTicks(120000)), ValueKind::Int32,
         Value::int32(12)},
        {"double to currency", Value::float64(1.5), ValueKind::Currency,
         Value::currency(Currency::fromTicks(15000))},
        {"int to currency", Value::int32(-3), ValueKind::Currency,
         Value::currency(Currency::fromTicks(-30000))},
        {"float to int64 exact", Value::float64(9007199254740992.0), ValueKind::Int64,
         Value::int64(9007199254740992LL)},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // An absent expectation selects the branch that demands an error, so the optional is
        // dereferenced only when it holds a value.
        if (c.expected) {
            EXPECT_EQ(c.input.convertedTo(c.target), *c.expected);
        } else {
            EXPECT_THROW(c.input.convertedTo(c.target), DbError);
        }
    }
}

TEST(Value, ConversionErrorsNameTheOffendingText) {
    try {
        Value::text("12a").toInt32();
        // Reached only if toInt32 did not throw; without it a missing error would let the test
        // pass.
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The text is expected in single quotes, so that a user can tell which input was refused.
        EXPECT_TRUE(e.message().contains("'12a'")) << e.message().toStdString();
    }
}

// Missing values convert to themselves, but asking them directly for a number throws, as no number
// could stand for "no value".
TEST(Value, NullHasNoNumberButReadsAsEmptyText) {
    EXPECT_THROW(Value::null().toDouble(), DbError);
    EXPECT_THROW(Value().toInt32(), DbError);
    EXPECT_TRUE(Value::null().isMissing());
    EXPECT_TRUE(Value().isMissing());
    // An empty string is a value in its own right; only null and empty count as missing.
    EXPECT_FALSE(Value::text("").isMissing());
}

// Sorted by group first: null, booleans, numbers, texts, bytes. Thus true comes before -1 although
// it might pass for 1. Inside the numbers only the amount counts, whatever the kind, and a date
// takes part with its day number: dateTime(2) lies between int16 1 and the largest uint64. "B"
// precedes "a" because case is not folded.
TEST(Value, OrderPutsNullFirstAndComparesNumbersAcrossKinds) {
    const Value ascending[] = {Value::null(),
                               Value::boolean(false),
                               Value::boolean(true),
                               Value::int64(-1),
                               Value::uint64(0),
                               Value::float64(0.5),
                               Value::int16(1),
                               Value::dateTime(2),
                               Value::uint64(std::numeric_limits<std::uint64_t>::max()),
                               Value::text("B"),
                               Value::text("a"),
                               Value::bytes("")};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(i);
        // Both directions are checked, so that a comparison which answers "less" for either order
        // is caught.
        EXPECT_TRUE(compareValues(ascending[i], ascending[i + 1]) < 0);
        EXPECT_TRUE(compareValues(ascending[i + 1], ascending[i]) > 0);
    }
    EXPECT_TRUE(compareValues(Value::int32(2), Value::float64(2.0)) == 0);
    // Null and empty are different kinds but tie in the order.
    EXPECT_TRUE(compareValues(Value::null(), Value()) == 0);
    EXPECT_TRUE(compareValues(Value::currency(Currency::fromTicks(20000)), Value::int8(2)) == 0);
    // 2^63 - 1 against 2^63: as doubles both become 2^63 and would tie, so integers of different
    // signedness must be compared without that detour.
    EXPECT_TRUE(compareValues(Value::int64(std::numeric_limits<std::int64_t>::max()),
                              Value::uint64(std::uint64_t(1) << 63)) < 0);
    EXPECT_TRUE(compareValues(Value::text("a"), Value::text("A")) != 0);
    // Folding case has to cover accented letters too, not just ASCII.
    EXPECT_TRUE(compareValuesNoCase(Value::text("ção"), Value::text("ÇÃO")) == 0);
}

// 1.23456 is 12345.6 ticks and becomes 12346; the negative amount mirrors it, so rounding is to
// the nearest tick and not a cut. 1e16 would need 1e20 ticks, more than a signed 64-bit integer
// holds (about 9.2e18), and must throw rather than wrap.
TEST(Currency, RoundsToTheNearestTickAndRefusesOverflow) {
    EXPECT_EQ(Currency::fromDouble(1.23456).ticks(), 12346);
    EXPECT_EQ(Currency::fromDouble(-1.23456).ticks(), -12346);
    EXPECT_EQ(Currency::fromDouble(-7).toString(), "-7");
    EXPECT_THROW(Currency::fromDouble(1e16), DbError);
}

} // namespace
} // namespace r10::db
