// Expressions of the server's dialect on a real plant database, against the answers the
// dialect's language reference gives for them, grouped by rule: implicit conversions, NULL and
// the empty text, dates, numbers and errors, and each function's edge cases.

#include "db/Connection.h"
#include "db/DateTimeDays.h"
#include "db/DbError.h"
#include "db/PlainNumber.h"
#include "db/Query.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/PlantDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace r10::db {
namespace {

// An aggregate, so the tables below can use brace lists and leave out `condition` when it is
// false. It only points at its text, which must outlive it.
struct Expression {
    const char* sql;      // a select-list expression, or a condition when `condition` is set
    const char* expected; // the value as shown (see shown()), or "ORA-nnnnn" for an error
    bool condition = false;
};

// googletest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Expression& e) {
    return os << e.sql;
}

// NULL, numbers in plain decimal, dates as dd/mm/yyyy (with the time when there is one).
QString shown(const Value& v) {
    if (v.isMissing())
        return QStringLiteral("NULL");
    // Midnight counts as having no time: 46370 shows as 14/12/2026, while 46369.5 shows as
    // 13/12/2026 12:00:00.
    if (v.kind() == ValueKind::DateTime) {
        const QDateTime dt = dateTimeFromDays(v.toDateTime());
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                    : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Numbers that arrive as numbers are written with a point and no exponent, so 5/2 shows as
    // 2.5. A comma in an expected value, as in a1,5, means the server itself turned the number
    // into text.
    if (v.isNumber())
        return plainDecimal(v.toDouble());
    return v.toString();
}

// The tests of a suite share one plant file and one connection, which saves a database and a logon
// per expression. This holds as long as the expressions only read; one that wrote would make
// results depend on test order.
class ServerExpressions : public testing::TestWithParam<Expression> {
protected:
    // googletest calls this once per suite: for each INSTANTIATE below and again for the TEST_F at
    // the end. Each call is paired with TearDownTestSuite, so the static pointers are simply set
    // anew.
    static void SetUpTestSuite() {
        dir = new r10::test::TempDir;
        const std::string path = dir->file("plant.db").toStdString();
        const plantdb::PlantDatabase plant =
            plantdb::PlantDatabase::create(path, {"qualidade", "senha-do-teste", "papel-do-teste"});
        // The first lot is dated 14/12/2026 at 06:00, so it equals that day only after TRUNC. The
        // second is 15/12/2026 at midnight.
        plant.execute("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA) "
                      "VALUES (10, 1234, 46370.25), (11, 7, 46371)");
        connection = new Connection(sqlite::createEmbeddedDriver());
        connection->setDatabase(QString::fromStdString(path));
        connection->setUserName("QUALIDADE");
        connection->setPassword("senha-do-teste");
        // Setting the hook does not open the session; the first query does. A logon or role
        // failure would therefore show up as an ORA code from evaluate(), in place of the value.
        connection->setAfterConnect([](Connection& session) {
            Query(session, {"SET ROLE KAVRO_USER IDENTIFIED BY \"papel-do-teste\""}).exec();
            Query(session, {"BEGIN KAVRO.SET_NLS_PARAMETERS; END;"}).exec();
        });
    }
    static void TearDownTestSuite() {
        // The connection goes first, while the directory holding its file still exists.
        delete connection;
        delete dir;
    }

    // The expression's value, or the server's error code as "ORA-nnnnn".
    static QString evaluate(const Expression& e) {
        const QString expr = QString::fromUtf8(e.sql);
        // A condition cannot stand in a select list, so it is wrapped in CASE. A condition that
        // comes out as NULL takes the ELSE branch too and reads as 'false'.
        const QString select =
            e.condition ? "SELECT CASE WHEN " + expr + " THEN 'true' ELSE 'false' END FROM DUAL"
                        : "SELECT " + expr + " FROM DUAL";
        try {
            const ResultSet r = Query(*connection, {select}).open();
            return shown(r.rows.at(0).at(0));
        } catch (const DbError& error) {
            // Pads the number to five digits, so 1722 becomes ORA-01722.
            return QStringLiteral("ORA-%1").arg(error.nativeCode(), 5, 10, QLatin1Char('0'));
        }
    }

    static inline r10::test::TempDir* dir = nullptr;
    static inline Connection* connection = nullptr;
};

TEST_P(ServerExpressions, AnswerAsTheServer) {
    EXPECT_EQ(evaluate(GetParam()).toStdString(), GetParam().expected);
}

// Text compared with a number is converted to a number. SQLite alone ranks text above numbers and
// would call '8' > 9 true; comparing both as text would call '10' > 9 false. Text against text
// ignores trailing blanks, text against a date is read in the session's format, and DECODE treats
// two NULLs as equal. The two lots give 1 for the TRUNC query and 2 for the >= one.
const Expression kConversions[] = {
    {"'8' > 9", "false", true},
    {"'10' > 9", "true", true},
    {"1 = '1'", "true", true},
    {"' 1 ' = 1", "true", true},
    {"5 BETWEEN '1' AND '10'", "true", true},
    {"5 IN ('4', '5')", "true", true},
    {"'x' > 1", "ORA-01722", true},
    {"'a' = 'a '", "true", true},
    {"'a ' < 'a'", "false", true},
    {"'a' < 'b '", "true", true},
    {"DECODE('1', 1, 'y', 'n')", "y"},
    {"DECODE(1, '1', 'y', 'n')", "y"},
    {"DECODE(2, 1, 'one', '2', 'two', 'other')", "two"},
    {"DECODE(NULL, NULL, 'null', 'other')", "null"},
    {"TO_DATE('14/12/2026') = '14/12/2026'", "true", true},
    {"TRUNC(TO_DATE('14/12/2026 10:00:00', 'DD/MM/YYYY HH24:MI:SS')) = '14/12/2026'", "true", true},
    {"NVL(TO_DATE(NULL), TO_DATE('14/12/2026')) = '14/12/2026'", "true", true},
    {"(SELECT COUNT(*) FROM KAVRO_PEC.LOTE_ABATE WHERE TRUNC(DATA) = '14/12/2026')", "1"},
    {"(SELECT COUNT(*) FROM KAVRO_PEC.LOTE_ABATE WHERE NVL(DATA, SYSDATE) >= '14/12/2026')", "2"},
    {"(SELECT COUNT(*) FROM KAVRO_PEC.LOTE_ABATE WHERE SEQUENCIA = '1234')", "1"},
    {"'a' || 1.5", "a1,5"},
    {"'dia ' || TO_DATE('14/12/2026')", "dia 14/12/2026"},
};
INSTANTIATE_TEST_SUITE_P(Conversions, ServerExpressions, testing::ValuesIn(kConversions));

// Empty text is NULL, so a function left with no characters answers NULL, and || skips NULL
// operands. In TRANSLATE('--', '-', ' -') the surplus '-' of the third argument has no partner and
// is ignored: each dash becomes a blank, hence the two trailing blanks in the expected value.
const Expression kNulls[] = {
    {"'' IS NULL", "true", true},
    {"'a' || NULL || ''", "a"},
    {"NULL || ''", "NULL"},
    {"REPLACE('1,234', ',', '')", "1234"},
    {"REPLACE('abc', NULL, 'x')", "abc"},
    {"REPLACE('abc', 'b')", "ac"},
    {"REPLACE('abc', 'b', NULL)", "ac"},
    {"REPLACE('b', 'b')", "NULL"},
    {"REPLACE(NULL, 'b', 'c')", "NULL"},
    {"TRIM('  ') IS NULL", "true", true},
    {"LTRIM('xxyx', 'x')", "yx"},
    {"RTRIM('abc  ')", "abc"},
    {"SUBSTR('abc', 5)", "NULL"},
    {"LENGTH('')", "NULL"},
    {"LPAD('ab', 0)", "NULL"},
    {"TRANSLATE('ab', 'ab', NULL)", "NULL"},
    {"TRANSLATE('aa', 'a', 'x') || TRANSLATE('--', '-', ' -')", "xx  "},
    {"NVL2(NULL, 'a', 'b')", "b"},
    {"COALESCE(NULL, '', 3)", "3"},
    {"NULLIF(1, 1)", "NULL"},
    {"GREATEST(1, NULL)", "NULL"},
    {"INSTR(NULL, 'a')", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Nulls, ServerExpressions, testing::ValuesIn(kNulls));

// A result must keep its date type through arithmetic, MAX and subqueries, or it would show as a
// day number such as 46371. ADD_MONTHS carries a month's last day to the last day of the target,
// so 30/04 gives 31/05. MONTHS_BETWEEN is whole for two month ends; otherwise spare days count as
// 31sts, so 02/02 against 01/01 is 1 + 1/31 = 1.03225806. ROUND goes up from noon, from the 16th
// and from July.
const Expression kDates[] = {
    {"TO_DATE('14/12/2026') + 1", "15/12/2026"},
    {"TO_DATE('15/12/2026') - TO_DATE('14/12/2026')", "1"},
    {"TO_DATE('14/12/2026') - 0.5", "13/12/2026 12:00:00"},
    {"TO_CHAR(TO_DATE('14/12/2026'))", "14/12/2026"},
    {"TO_CHAR(TO_DATE('14/12/2026'), 'YYYY-MM')", "2026-12"},
    {"(SELECT MAX(DATA) FROM KAVRO_PEC.LOTE_ABATE)", "15/12/2026"},
    {"(SELECT X FROM (SELECT TO_DATE('14/12/2026') X FROM DUAL))", "14/12/2026"},
    {"ADD_MONTHS(TO_DATE('31/01/2024'), 1)", "29/02/2024"},
    {"ADD_MONTHS(TO_DATE('30/04/2024'), 1)", "31/05/2024"},
    {"ADD_MONTHS(TO_DATE('15/03/2024'), -14)", "15/01/2023"},
    {"LAST_DAY(TO_DATE('10/02/2023'))", "28/02/2023"},
    {"MONTHS_BETWEEN(TO_DATE('31/03/2024'), TO_DATE('29/02/2024'))", "1"},
    {"ROUND(MONTHS_BETWEEN(TO_DATE('02/02/1995'), TO_DATE('01/01/1995')), 8)", "1.03225806"},
    {"TRUNC(TO_DATE('27/10/1992'), 'YEAR')", "01/01/1992"},
    {"ROUND(TO_DATE('27/10/1992'), 'YEAR')", "01/01/1993"},
    {"TRUNC(TO_DATE('27/10/1992'), 'MM')", "01/10/1992"},
    {"ROUND(TO_DATE('16/10/1992'), 'MM')", "01/11/1992"},
    {"TRUNC(TO_DATE('14/08/2026'), 'Q')", "01/07/2026"},
    {"TRUNC(TO_DATE('14/12/2026 15:40:00', 'DD/MM/YYYY HH24:MI:SS'), 'HH24')",
     "14/12/2026 15:00:00"},
    {"ROUND(TO_DATE('14/12/2026 12:00:00', 'DD/MM/YYYY HH24:MI:SS'))", "15/12/2026"},
    {"TRUNC(TO_DATE('14/12/2026'), 'XX')", "ORA-01898"},
    {"TO_DATE('14/12/2026') + 1e308", "ORA-01841"},
    {"TO_DATE('31/02/2026')", "ORA-01839"},
};
INSTANTIATE_TEST_SUITE_P(Dates, ServerExpressions, testing::ValuesIn(kDates));

// MOD keeps the sign of its first argument and returns that argument when the divisor is 0,
// whereas division by 0 is an error. The sum with 9223372036854775807, the largest 64-bit integer,
// must not wrap to a negative. Results past the double range are errors, not infinity. In
// TO_NUMBER, G is the session's point and D its comma, so '1.234,5' is read and '1,234.5' refused.
const Expression kNumbersAndErrors[] = {
    {"1/0", "ORA-01476"},
    {"MOD(1, 0)", "1"},
    {"MOD(-7, 3)", "-1"},
    {"MOD(7, -3)", "1"},
    {"5/2", "2.5"},
    // + - * / answer as the decimal numbers they are, not as their binary neighbours.
    {"5.8 - 5.4", "0.4"},
    {"0.1 + 0.2 - 0.3", "0"},
    {"1.1 * 1.1 * 10", "12.1"},
    {"0.3 / 0.1", "3"},
    {"0.1 + 0.2 = 0.3", "true", true},
    {"'n' || (5.8 - 5.4)", "n,4"},
    {"2 * 3 - 7", "-1"},
    {"9223372036854775807 + 1 > 0", "true", true},
    {"1e308 + 1e308", "ORA-01426"},
    {"'2,5' * 2", "5"},
    {"NULL - 1", "NULL"},
    {"MOD(0.3, 0.1)", "0"},
    {"MOD(7, 0)", "7"},
    {"TO_NUMBER('1,234.5', '9G999D9')", "ORA-01722"},
    {"1e308 * 10", "ORA-01426"},
    {"1234567890123456", "1234567890123456"},
    {"1e30", "1000000000000000000000000000000"},
    {"0.000125", "0.000125"},
    {"ROUND(1.005, 2)", "1.01"},
    {"ROUND(-2.5)", "-3"},
    {"ROUND(1234.5678, -2)", "1200"},
    {"ROUND(9.99, 1)", "10"},
    // Rounded at or above the leading digit: to nothing, or up to the next power of ten.
    {"ROUND(0.5)", "1"},
    {"ROUND(0.49)", "0"},
    {"ROUND(40, -2)", "0"},
    {"ROUND(60, -2)", "100"},
    {"ROUND(0.04, -1)", "0"},
    {"TRUNC(0.99)", "0"},
    {"TRUNC(15.79, 1)", "15.7"},
    {"TRUNC(-1.5)", "-1"},
    {"TO_NUMBER('1.234,5', '9G999D9')", "1234.5"},
    {"TO_NUMBER(' 12 ')", "12"},
    {"TO_NUMBER('abc')", "ORA-01722"},
    {"TO_NUMBER('1e3x')", "ORA-01722"},
};
INSTANTIATE_TEST_SUITE_P(NumbersAndErrors, ServerExpressions, testing::ValuesIn(kNumbersAndErrors));

// Lengths and positions count characters, not bytes: 'ação' has 4. GREATEST compares in the type
// of its first argument, so '3' is a number there and 'x' an error. A negative start makes INSTR
// search backwards from that far before the end: in 'banana', -3 is position 4, whose second match
// is at 2. Numbers joined to text keep 15 significant digits, so ...3456 ends in ...3460.
const Expression kFunctions[] = {
    {"INITCAP('the SOUTH-east wind')", "The South-East Wind"},
    {"LPAD('ab', 5, '*')", "***ab"},
    {"RPAD('ab', 5, 'xy')", "abxyx"},
    {"LPAD('abcdef', 3)", "abc"},
    {"LPAD('ação', 6, '.')", "..ação"},
    {"TRANSLATE('a-b_c', '-_', ' ')", "a bc"},
    {"GREATEST(1, '3', 2)", "3"},
    {"GREATEST('b', 'a', 'ab')", "b"},
    {"LEAST(2, 1, 3)", "1"},
    {"GREATEST(1, 'x')", "ORA-01722"},
    {"INSTR('banana', 'an')", "2"},
    {"INSTR('banana', 'an', 3)", "4"},
    {"INSTR('banana', 'an', 1, 2)", "4"},
    {"INSTR('banana', 'an', -1)", "4"},
    {"INSTR('banana', 'an', -3, 2)", "2"},
    {"INSTR('banana', 'x')", "0"},
    {"INSTR('banana', 'a', 1, 0)", "ORA-01428"},
    {"LENGTH('ação')", "4"},
    {"LENGTH(1234)", "4"},
    {"CHR(65) || ASCII('a')", "A97"},
    {"REPLACE('aaa', 'a', 'bb')", "bbbbbb"},
    {"SUBSTR('abcdef', -3, 2)", "de"},
    {"SUBSTR('ação', 2, 2)", "çã"},
    {"SUBSTR('ação', -1)", "o"},
    {"SUBSTR('ação', 0, 40)", "ação"},
    {"SUBSTR('aç', 3)", "NULL"},
    {"SUBSTR(12345, 2, 3)", "234"},
    {"'n' || 123456789012345", "n123456789012345"},
    {"'n' || 1234567890123456", "n1234567890123460"},
    {"'n' || -7 || (0 * -1)", "n-70"},
    {"'n' || 0.1", "n,1"},
    {"TO_CHAR(7, '00')", " 07"},
    {"TO_CHAR(-1234.5, 'FM999G990D00')", "-1.234,50"},
    {"TO_CHAR(999999999999999, 'FM999999999999999')", "999999999999999"},
    {"UPPER('ação')", "AÇÃO"},
};
INSTANTIATE_TEST_SUITE_P(Functions, ServerExpressions, testing::ValuesIn(kFunctions));

// Functions that are not the dialect's are invalid identifiers, whoever spells them how.
const Expression kRefusedFunctions[] = {
    {"fts3_tokenizer('simple')", "ORA-00904"},
    {"printf('%d', 1)", "ORA-00904"},
    {"randomblob(10)", "ORA-00904"},
    {"zeroblob(10)", "ORA-00904"},
    {"load_extension('x')", "ORA-00904"},
    {"\"printf\"('x')", "ORA-00904"},
    {"\"fts3\".\"tokenizer\"('simple')", "ORA-00904"},
    {"KAVRO.NO_SUCH_FUNCTION(1)", "ORA-00904"},
    {"LPAD('a')", "ORA-00909"},
};
// LPAD is a known function given too few arguments, so it answers ORA-00909 instead of the invalid
// identifier error.
INSTANTIATE_TEST_SUITE_P(RefusedFunctions, ServerExpressions, testing::ValuesIn(kRefusedFunctions));

// Limits: long operator chains work; nesting past what the engine reads fails with a clear
// message, never the engine's own.
TEST_F(ServerExpressions, LongChainsRunAndDeepNestingFailsClearly) {
    // TEST_F works on this parameterised fixture as long as the body never calls GetParam().
    QString chain = "'x'";
    for (int i = 1; i < 128; ++i)
        chain += " || 'x'";
    // The bytes from toUtf8() are a temporary that lives until the end of this full expression,
    // long enough for evaluate(). The empty second field is not read there.
    EXPECT_EQ(evaluate({chain.toUtf8().constData(), ""}), QString(128, u'x'));
    QString sum = "1";
    for (int i = 1; i < 300; ++i)
        sum += " + 1";
    EXPECT_EQ(evaluate({sum.toUtf8().constData(), ""}), "300");

    // Even the smallest depth must already be refused.
    for (const int depth : {60, 100, 300}) {
        QString nested = "1";
        for (int i = 0; i < depth; ++i)
            nested = "(SELECT " + nested + " FROM DUAL)";
        try {
            // Calls Query directly, because evaluate() would reduce the error to its code and the
            // message is what matters here.
            Query(*connection, {"SELECT " + nested + " FROM DUAL"}).open();
            ADD_FAILURE() << depth << " levels ran";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().contains("nested too deeply"))
                << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace r10::db
