// Statements that would run for minutes or grow values and memory without bound end quickly
// with an error; what the module's statements need stays within the limits.

#include "plantdb/ResourceLimits.h"
#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace r10::plantdb::test {
namespace {

struct Runaway {
    const char* name;
    std::string sql;
    int code; // the engine's answer
};

// Each statement uses only what the module's dialect has too: recursive WITH, joins, ||,
// ORA_CONCAT, ORDER BY. No time is asserted: that they end with the error is the point.
class RunawayStatement : public ::testing::TestWithParam<Runaway> {};

TEST_P(RunawayStatement, EndsWithTheLimitsError) {
    PlantFile plant;
    auto session = plant.moduleSession();
    try {
        rows(session->handle(), GetParam().sql);
        ADD_FAILURE() << "ran to the end";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.code, GetParam().code) << error.what();
    }
    // The session goes on working after the stop.
    EXPECT_EQ(scalar(session->handle(), "SELECT COUNT(*) FROM DUAL"), "1");
}

// The longest text RPAD makes (the dialect's text limit), and `count` of them joined by ||.
constexpr int kLongestPad = 32767;
std::string concatenatedPads(int count) {
    std::string sql = "RPAD('x', " + std::to_string(kLongestPad) + ", 'y')";
    for (int i = 1; i < count; ++i)
        sql += " || RPAD('x', " + std::to_string(kLongestPad) + ", 'y')";
    return sql;
}

const std::string kBillionRows =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 1000000000) ";

INSTANTIATE_TEST_SUITE_P(
    Session, RunawayStatement,
    ::testing::Values(
        Runaway{"BillionRowRecursiveWith", kBillionRows + "SELECT COUNT(*) FROM r",
                SQLITE_INTERRUPT},
        Runaway{"BillionDistinctRows",
                "WITH RECURSIVE r(n) AS (SELECT 1 UNION SELECT n + 1 FROM r "
                "WHERE n < 1000000000) SELECT MAX(n) FROM r",
                SQLITE_INTERRUPT},
        Runaway{"CrossJoin",
                "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
                "SELECT COUNT(*) FROM r a, r b",
                SQLITE_INTERRUPT},
        Runaway{"SortOfHugeRows",
                "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
                "SELECT LENGTH(b) FROM (SELECT RPAD('x', 30000, 'y') || n AS b FROM r ORDER BY b) "
                "LIMIT 1",
                SQLITE_INTERRUPT},
        Runaway{"DoublingConcatenation",
                "WITH RECURSIVE r(n, s) AS (SELECT 1, 'x' UNION ALL SELECT n + 1, s || s FROM r "
                "WHERE n < 64) SELECT MAX(LENGTH(s)) FROM r",
                SQLITE_TOOBIG},
        Runaway{"DoublingServerConcatenation",
                "WITH RECURSIVE r(n, s) AS (SELECT 1, 'x' UNION ALL SELECT n + 1, "
                "ORA_CONCAT(s, s, 'y') FROM r WHERE n < 64) SELECT MAX(LENGTH(s)) FROM r",
                SQLITE_TOOBIG},
        Runaway{"HugeConcatenatedValue",
                "SELECT LENGTH(" + concatenatedPads(kMaxValueBytes / kLongestPad + 1) + ")",
                SQLITE_TOOBIG},
        Runaway{"DoubleOfAValueJustBelowTheLimit",
                "SELECT LENGTH(s || s) FROM (SELECT " +
                    concatenatedPads(kMaxValueBytes / kLongestPad) + " AS s FROM DUAL)",
                SQLITE_TOOBIG},
        Runaway{"HugeStatementText", "SELECT '" + std::string(kMaxStatementBytes, 'x') + "'",
                SQLITE_TOOBIG}),
    [](const ::testing::TestParamInfo<Runaway>& info) { return std::string(info.param.name); });

// Two statements of about 60 % of the work budget each: the budget is per statement, so both
// finish.
TEST(StatementBudget, StartsAgainWithEveryStatement) {
    PlantFile plant;
    auto session = plant.moduleSession();
    const std::string sql = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                            "WHERE n < 7000000) SELECT COUNT(*) FROM r";
    EXPECT_EQ(scalar(session->handle(), sql), "7000000");
    EXPECT_EQ(scalar(session->handle(), sql), "7000000");
}

} // namespace
} // namespace r10::plantdb::test
