// Number expressions of the server's dialect, each against the answer the plant server gives,
// on every backend the module reaches: the embedded file, PostgreSQL through libpq and, in a
// build with the ODBC driver, through ODBC. Values are compared exactly, in their shortest
// decimal form, so that a binary leftover (0.39999999999999947 for .4) fails; text results and
// conditions show how a number reaches text and comparisons. The session's numeric characters
// are the Brazilian ones (',' decimal, '.' group), as the module sets them.

#include "postgres/PlantServer.h"
#include "reports/ModuleStatements.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DriverChoice.h"
#include "db/PlainNumber.h"

#include <gtest/gtest.h>

namespace r10::postgres::test {
namespace {

namespace st = r10::test::statements;

enum class Backend { Embedded, Libpq, Odbc };

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
    case Backend::Embedded:
        return "Embedded";
    case Backend::Libpq:
        return "Libpq";
    case Backend::Odbc:
        return "Odbc";
    }
    return "Unknown";
}

struct Expression {
    const char* sql;      // a select-list expression, or a condition when `condition` is set
    const char* expected; // the value as shown (see shown()), or "ORA-nnnnn" for an error
    bool condition = false;
};

// NULL, numbers in their shortest plain decimal form, text as it is.
QString shown(const db::Value& v) {
    if (v.isMissing())
        return QStringLiteral("NULL");
    if (v.isNumber())
        return db::plainDecimal(v.toDouble());
    return v.toString();
}

class NumberAnswers : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        R10_REQUIRE_PLANT_SERVER();
        const DemoServer& server = DemoServer::get();
        const QString database = GetParam() == Backend::Embedded
                                     ? QString::fromStdString(server.embeddedPath())
                                 : GetParam() == Backend::Libpq ? server.moduleUri()
                                                                : server.odbcName();
        connection_ = std::make_unique<db::Connection>(db::createDriver());
        connection_->setDatabase(database);
        connection_->setUserName(QString::fromStdString(kServerCredentials.user));
        connection_->setPassword(QString::fromStdString(kServerCredentials.password));
        connection_->setAfterConnect([](db::Connection& c) {
            c.execute(
                QString::fromStdString(st::setRole('"' + kServerCredentials.rolePassword + '"')),
                {});
            c.execute(st::kSetNlsParameters, {});
        });
    }

    // The expression's value, or the server's error code as "ORA-nnnnn".
    std::string evaluate(const Expression& e) {
        const QString expr = QString::fromUtf8(e.sql);
        const QString select =
            e.condition ? "SELECT CASE WHEN " + expr + " THEN 'true' ELSE 'false' END FROM DUAL"
                        : "SELECT " + expr + " FROM DUAL";
        try {
            const db::ResultSet r = connection_->execute(select, {});
            return shown(r.rows.at(0).at(0)).toStdString();
        } catch (const db::DbError& error) {
            return QStringLiteral("ORA-%1")
                .arg(error.nativeCode(), 5, 10, QLatin1Char('0'))
                .toStdString();
        }
    }

    void expectAnswers(std::initializer_list<Expression> expressions) {
        for (const Expression& e : expressions)
            EXPECT_EQ(evaluate(e), e.expected) << e.sql;
    }

    std::unique_ptr<db::Connection> connection_;
};

TEST_P(NumberAnswers, ArithmeticIsDecimalAsOnTheServer) {
    expectAnswers({
        {"5.8 - 5.4", "0.4"},
        {"0.1 + 0.2", "0.3"},
        {"-5.8 + 5.4", "-0.4"},
        {"0.1 + 0.2 - 0.3", "0"},
        {"1.1 * 1.1", "1.21"},
        {"3 * 0.1", "0.3"},
        {"0.3 / 0.1", "3"},
        {"-7 / 2", "-3.5"},
        {"1 / 3 * 3", "1"},
        {"1000000000000000 + 0.5", "1000000000000000.5"},
        {"123456789012.35 + 0.01", "123456789012.36"},
        {"123456789012345 * 1000", "123456789012345000"},
        // Comparisons and text see the same decimal answer.
        {"5.8 - 5.4 = 0.4", "true", true},
        {"0.1 + 0.2 = 0.3", "true", true},
        {"0.1 + 0.2 > 0.3", "false", true},
        {"'n' || (5.8 - 5.4)", "n,4"},
        {"TO_CHAR(0.1 + 0.2)", ",3"},
        {"TO_CHAR(5.8 - 5.4, 'FM0D00')", "0,40"},
        {"1 / 0", "ORA-01476"},
    });
}

TEST_P(NumberAnswers, ModByZeroIsTheDividend) {
    expectAnswers({
        {"MOD(7, 0)", "7"},
        {"MOD(-7, 0)", "-7"},
        {"MOD(2.5, 0)", "2.5"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(7, -3)", "1"},
        {"MOD(-7, -3)", "-1"},
        {"MOD(6, 3)", "0"},
        {"MOD(0.3, 0.1)", "0"},
        {"MOD(5.5, 2)", "1.5"},
        {"MOD(9007199254740991, 10)", "1"},
        {"MOD(NULL, 0)", "NULL"},
        {"MOD(7, NULL)", "NULL"},
        // A divisor that a subquery works out.
        {"MOD(7, (SELECT COUNT(*) FROM DUAL WHERE 1 = 0))", "7"},
    });
}

TEST_P(NumberAnswers, ToNumberReadsGAndDAsTheSessionsSeparators) {
    expectAnswers({
        {"TO_NUMBER('1.234,5', '9G999D9')", "1234.5"},
        {"TO_NUMBER('-1.234.567,25', 'S9G999G999D99')", "-1234567.25"},
        {"TO_NUMBER('0,5', '9D9')", "0.5"},
        {"TO_NUMBER('1234', '9999')", "1234"},
        {"TO_NUMBER('1,234.5', '9,999.9')", "1234.5"},
        {"TO_NUMBER(' 12 ', '99')", "12"},
        {"TO_NUMBER(NULL, '9D9')", "NULL"},
        // A text that does not fit the model is an error, never another number.
        {"TO_NUMBER('1,234.5', '9G999D9')", "ORA-01722"},
        {"TO_NUMBER('1.234,5', '9,999.9')", "ORA-01722"},
        {"TO_NUMBER('1,2,3', '9D9D9')", "ORA-01722"},
        {"TO_NUMBER('12x', '999')", "ORA-01722"},
        {"TO_NUMBER('1e3', '9999')", "ORA-01722"},
        {"TO_NUMBER('12', '99X')", "ORA-01481"},
    });
}

#if R10_WITH_ODBC
INSTANTIATE_TEST_SUITE_P(Backends, NumberAnswers,
                         testing::Values(Backend::Embedded, Backend::Libpq, Backend::Odbc),
                         backendName);
#else
INSTANTIATE_TEST_SUITE_P(Backends, NumberAnswers,
                         testing::Values(Backend::Embedded, Backend::Libpq), backendName);
#endif

} // namespace
} // namespace r10::postgres::test
