// The ODBC driver on a real server, through unixODBC and psqlODBC to the plant_server fixture's
// PostgreSQL server: values bound typed and exact, result columns typed as the libpq driver
// types them, the server's failures as the module's messages (none showing a password), a lost
// connection, and passwords that need the connection string's braces.

#include "postgres/PlantServer.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DriverChoice.h"
#include "plantdb/postgres/ServerKit.h"
#include "reports/ModuleStatements.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace r10::postgres::test {
namespace {

namespace st = r10::test::statements;
using db::DbError;
using db::Value;

const QString kUser = QString::fromStdString(kServerCredentials.user);
const QString kPassword = QString::fromStdString(kServerCredentials.password);
const QString kRolePassword = QString::fromStdString(kServerCredentials.rolePassword);

// A module connection (the module's session set-up, as the session layer runs it).
std::unique_ptr<db::Connection> moduleConnection(const QString& database, int* logons = nullptr,
                                                 const QString& password = kPassword) {
    // The same factory serves both kinds of connection; only the database text tells ODBC from
    // libpq. Nothing is opened here, the logon comes with open() or the first execute().
    auto connection = std::make_unique<db::Connection>(db::createDriver());
    connection->setDatabase(database);
    connection->setUserName(kUser);
    connection->setPassword(password);
    // Runs after every logon, also after a lost connection. The counter is captured as a pointer,
    // so it has to outlive the connection.
    connection->setAfterConnect([logons](db::Connection& c) {
        if (logons)
            ++*logons;
        // The role password goes in double quotes, as a quoted name does, which keeps its case.
        c.execute(QString::fromStdString(st::setRole('"' + kServerCredentials.rolePassword + '"')),
                  {});
        c.execute(st::kSetNlsParameters, {});
        c.execute(st::kSetEmpresa, {{"EMPRESA", Value::int32(1)}});
    });
    return connection;
}

// Gives the native code of the DbError that `run` throws, or 0 if it throws nothing, so a
// statement that unexpectedly succeeds fails against any expected number. Other exceptions pass
// through, and `message` is left untouched unless a DbError was caught.
int errorNumber(const std::function<void()>& run, QString* message = nullptr) {
    try {
        run();
    } catch (const DbError& error) {
        if (message)
            *message = error.message();
        return error.nativeCode();
    }
    return 0;
}

TEST(OdbcDriver, BindsValuesTypedAndExactAsTheLibpqDriverDoes) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto odbc = moduleConnection(server.odbcName());
    const auto libpq = moduleConnection(server.moduleUri());
    // The 250 milliseconds show whether a bound time loses its fraction on the way to the server
    // and back.
    const QDateTime when(QDate(2026, 3, 17), QTime(14, 5, 9, 250));
    const QString sql =
        "SELECT :A + :B SUM_AB, :N N, :D D, :T T, "
        "NVL(:E, 'empty is null') E, NVL(:MISSING, -1) MISSING, ':N inside a string' S, "
        "DECODE(:T, 'it''s; DROP TABLE x -- ção', 1, 0) SAME_TEXT FROM DUAL";
    // Names match without regard to case ("a" fills :A), and one entry serves both uses of :T.
    // :MISSING has no entry and is bound as null, so NVL gives -1; the empty text in E counts as
    // null too. The :N inside the string literal must not be taken for a parameter.
    const std::vector<db::Parameter> parameters = {{"a", Value::float64(0.1)},
                                                   {"B", Value::float64(0.2)},
                                                   {"N", Value::int32(-42)},
                                                   {"D", Value::dateTime(when)},
                                                   {"T", Value::text("it's; DROP TABLE x -- ção")},
                                                   {"E", Value::text("")}};
    const db::ResultSet viaOdbc = odbc->execute(sql, parameters);
    const db::ResultSet viaLibpq = libpq->execute(sql, parameters);
    ASSERT_EQ(viaOdbc.rows.size(), 1U);
    const db::Row& row = viaOdbc.rows[0];
    // Exact decimals: 0.1 + 0.2 is 0.3, not the double 0.30000000000000004.
    EXPECT_EQ(row[0].toDouble(), 0.3);
    EXPECT_EQ(row[1].toDouble(), -42.0);
    EXPECT_EQ(row[2].toQDateTime(), when);
    EXPECT_EQ(row[3].toString(), QString("it's; DROP TABLE x -- ção"));
    EXPECT_EQ(row[4].toString(), "empty is null");
    EXPECT_EQ(row[5].toDouble(), -1.0);
    EXPECT_EQ(row[6].toString(), ":N inside a string");
    // DECODE gives 1 only if the server sees the bound text as equal to the literal, so quote,
    // dashes and accented letters arrived unchanged.
    EXPECT_EQ(row[7].toDouble(), 1.0);
    // Has to stop the test on a mismatch, because the loop uses one index for both results.
    ASSERT_EQ(viaOdbc.fields.size(), viaLibpq.fields.size());
    for (std::size_t i = 0; i < viaOdbc.fields.size(); ++i) {
        EXPECT_EQ(viaOdbc.fields[i].name, viaLibpq.fields[i].name);
        EXPECT_EQ(viaOdbc.fields[i].type, viaLibpq.fields[i].type) << i;
        EXPECT_EQ(viaOdbc.rows[0][i].toString(), viaLibpq.rows[0][i].toString()) << i;
    }
}

TEST(OdbcDriver, ResultColumnsFollowTheTypeMappingRulesAsThroughLibpq) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto odbc = moduleConnection(server.odbcName());
    const auto libpq = moduleConnection(server.moduleUri());
    // Declared NUMBER(p,s), NUMBER(p), NUMBER, VARCHAR2(n), DATE, BLOB and computed columns.
    const QString sql =
        "SELECT D.ID_DESTINO_ABATE, SIGLA, ATIVO, PRIORIDADE, MINIMO_PH, L.SEQUENCIA, L.DATA, "
        "COUNT(*) OVER () TOTAL, 1.5 * 2 EXPR, MINIMO_PH / 3 RATIO, SIGLA || '-' || DESCRICAO "
        "TEXTO, TO_CHAR(L.DATA, 'DD/MM/YYYY') DATA_TEXTO, SYSDATE AGORA, "
        "(SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1) LOGO "
        "FROM KAVRO_PEC.DESTINO_ABATE D, KAVRO_PEC.LOTE_ABATE L "
        "WHERE L.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE ORDER BY L.ID_LOTE_ABATE";
    // Rows are compared by position below, so both executions depend on the ORDER BY in the
    // statement.
    const db::ResultSet viaOdbc = odbc->execute(sql, {});
    const db::ResultSet viaLibpq = libpq->execute(sql, {});
    ASSERT_FALSE(viaOdbc.rows.empty());
    ASSERT_EQ(viaOdbc.fields.size(), viaLibpq.fields.size());
    for (std::size_t i = 0; i < viaOdbc.fields.size(); ++i) {
        SCOPED_TRACE(viaLibpq.fields[i].name.toStdString());
        EXPECT_EQ(viaOdbc.fields[i].name, viaLibpq.fields[i].name);
        EXPECT_EQ(viaOdbc.fields[i].type, viaLibpq.fields[i].type);
        EXPECT_EQ(viaOdbc.fields[i].size, viaLibpq.fields[i].size);
    }
    // Of the 14 columns the loop compares indexes 0 to 11. It leaves out the last two, AGORA and
    // LOGO, so a column added to the statement has to go before them.
    ASSERT_EQ(viaOdbc.rows.size(), viaLibpq.rows.size());
    // The values but the server clock (read twice) and the logo (compared as bytes).
    for (std::size_t r = 0; r < viaOdbc.rows.size(); ++r)
        for (std::size_t c = 0; c < viaOdbc.fields.size() - 2; ++c)
            EXPECT_EQ(viaOdbc.rows[r][c].toString(), viaLibpq.rows[r][c].toString())
                << r << "," << c;
    EXPECT_EQ(viaOdbc.rows[0].back().toBytes(), viaLibpq.rows[0].back().toBytes());
    // Two empty values would also compare equal, so the logo must really hold bytes.
    EXPECT_FALSE(viaOdbc.rows[0].back().toBytes().isEmpty());
}

TEST(OdbcDriver, ServerFailuresBecomeTheModulesMessagesWithoutAPassword) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    // One connection serves all the cases, so each later case also shows that the error before it
    // left the session usable.
    const auto connection = moduleConnection(server.odbcName());
    struct Case {
        const char* what;
        QString sql;
        int number;
    };
    // ZERO is passed with every statement, although only the division uses it; a parameter the
    // statement does not name is ignored. The division takes its divisor from parameters, 0 - 0.
    for (const Case& c : {
             Case{"a missing table", "SELECT * FROM KAVRO_PEC.NO_SUCH_TABLE", 942},
             Case{"a missing column", "SELECT NO_SUCH_COLUMN FROM KAVRO_FIS.EMPRESA", 904},
             Case{"division by zero", "SELECT 1 / (:ZERO - :ZERO) FROM DUAL", 1476},
             Case{"text that is no number", "SELECT TO_NUMBER('abc') FROM DUAL", 1722},
             Case{"a server routine's own error",
                  "SELECT KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(1, 'C') FROM DUAL", 20001},
             Case{"a wrong role password", "SET ROLE KAVRO_USER IDENTIFIED BY \"wrong-role\"",
                  1979},
         }) {
        QString message;
        EXPECT_EQ(errorNumber(
                      [&] {
                          connection->execute(c.sql, {{"ZERO", Value::int32(0)}});
                      },
                      &message),
                  c.number)
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.startsWith("ORA-")) << message.toStdString();
        // This password stands in the text of the statement itself, so a message that quoted the
        // statement would show it.
        EXPECT_FALSE(message.contains("wrong-role")) << message.toStdString();
        EXPECT_FALSE(message.contains(kPassword)) << message.toStdString();
    }
    // The session survives its errors.
    EXPECT_EQ(connection->execute("SELECT 1 ONE FROM DUAL", {}).rows[0][0].toDouble(), 1.0);
}

TEST(OdbcDriver, LogonFailuresSayWhatIsWrongAndNeverShowThePassword) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const QString odbc = server.odbcName();
    // Takes what stands between the first "Database=" and the next semicolon:
    // "A=1;Database=demo;B=2" gives "demo".
    const QString database = odbc.section("Database=", 1).section(';', 0, 0);
    QString otherDatabase = odbc;
    // Changes only the database and keeps the rest of the connection text, so the logon reaches
    // the same server and fails for the database alone.
    otherDatabase.replace("Database=" + database, "Database=plant");
    QString noServer = odbc;
    // Replaces the value up to the next semicolon with a socket folder that does not exist, so no
    // server can answer.
    noServer.replace(QRegularExpression("Servername=[^;]*"), "Servername=/nonexistent/folder");
    struct Case {
        const char* what;
        QString database;
        QString password;
        int number;
    };
    for (const Case& c : {
             Case{"a wrong password", odbc, "not-the-password", 1017},
             Case{"an empty password", odbc, "", 1005},
             Case{"a database without the plant server kit", otherDatabase, kPassword, 12514},
             Case{"no server at that socket", noServer, kPassword, 12541},
             Case{"a data source the driver manager does not know", "odbc:NO_SUCH_DSN", kPassword,
                  12154},
             Case{"a driver that is not installed", "odbc:DRIVER={No Such Driver};Database=x",
                  kPassword, 12154},
         }) {
        // A new connection for each case, since the database text and the password both vary. It
        // calls open() because the logon itself is under test.
        auto connection = moduleConnection(c.database, nullptr, c.password);
        QString message;
        EXPECT_EQ(errorNumber([&] { connection->open(); }, &message), c.number)
            << c.what << ": " << message.toStdString();
        // Every string contains the empty string, so the check would fail for the empty password
        // whatever the message says.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(message.contains(c.password)) << c.what << ": " << message.toStdString();
        }
    }
}

TEST(OdbcDriver, APasswordWithSemicolonsAndBracesLogsOn) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    // Each character here matters in a connection string: the semicolon ends an attribute, the
    // closing brace ends a braced value, and the blank at the end could be trimmed. ODBC expects
    // such a value in braces with the closing brace doubled: {a;b}}c{d=e }.
    const std::string password = "a;b}c{d=e ";
    // Gives the server a user with this password through the administrator's connection, before
    // the module's driver tries to log on as that user.
    plantdb::postgres::ServerKit::connect(server.adminUri()).setUser("odbc_braces", password);
    db::Connection connection(db::createDriver());
    connection.setDatabase(server.odbcName());
    connection.setUserName("odbc_braces");
    connection.setPassword(QString::fromStdString(password));
    EXPECT_EQ(connection.execute("SELECT USER FROM DUAL", {}).rows.at(0).at(0).toString(),
              "ODBC_BRACES");
    // A password that ends where the braces would: the rest is no attribute of its own.
    connection.close();
    // The part before ";UID=" is exactly the right password. If the text were cut there, the
    // password would match; 1017 shows that the whole text was sent as one password.
    connection.setPassword("a;b}c{d=e ;UID=POSTGRES");
    EXPECT_EQ(errorNumber([&] { connection.open(); }), 1017);
}

// The connection text names the user: a SERVER NAME that names another one (or a password) is
// refused, whatever the case or spacing of the attribute, before anything reaches a server. And
// a session leaves no psqlODBC log behind, whatever the driver's entry in odbcinst.ini says.
TEST(OdbcDriver, TheServerNameCannotChooseTheUserAndLeavesNoDriverLog) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    // Three spellings: a plain user and password, a user in lower case with blanks around the
    // name, and a password alone behind an attribute with a braced name.
    for (const char* credentials : {";UID=ATT;PWD=att-pw", "; uid = ATT", ";{x}=1;Password=p"}) {
        SCOPED_TRACE(credentials);
        db::Connection connection(db::createDriver());
        connection.setDatabase(server.odbcName() + credentials);
        connection.setUserName(QString::fromStdString(kServerCredentials.user));
        connection.setPassword(QString::fromStdString(kServerCredentials.password));
        QString message;
        EXPECT_EQ(errorNumber([&] { connection.open(); }, &message), 12154)
            << message.toStdString();
        // 12154 also stands for an unknown data source, so the text is checked to be sure that the
        // refusal has the right reason.
        EXPECT_TRUE(message.contains("SERVER NAME names a user or password"))
            << message.toStdString();
    }

    const QDir temporary(QDir::tempPath());
    // Taken before the session so that logs already in the folder do not count. The patterns must
    // be the same in both listings.
    const QStringList logsBefore = temporary.entryList({"psqlodbc_*.log", "mylog_*.log"});
    {
        db::Connection connection(db::createDriver());
        connection.setDatabase(server.odbcName());
        connection.setUserName(QString::fromStdString(kServerCredentials.user));
        connection.setPassword(QString::fromStdString(kServerCredentials.password));
        // The inner block ends the connection before the folder is listed again, so a log written
        // up to the disconnect would be seen as well.
        EXPECT_EQ(connection.execute("SELECT USER FROM DUAL", {}).rows.size(), 1U);
    }
    EXPECT_EQ(temporary.entryList({"psqlodbc_*.log", "mylog_*.log"}), logsBefore);
}

TEST(OdbcDriver, ALostConnectionIsAClearErrorAndTheNextRequestLogsOnAgain) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    // Declared before the connection, whose logon hook keeps a pointer to it.
    int logons = 0;
    const auto connection = moduleConnection(server.odbcName(), &logons);
    const QString count = "SELECT COUNT(*) FROM KAVRO_PEC.REGISTRO_ABATE";
    // The first execute logs on, which is why the counter is 1 below. The count is kept to compare
    // with the one after the new logon.
    const double carcasses = connection->execute(count, {}).rows[0][0].toDouble();
    EXPECT_GT(carcasses, 0);
    // A second session ends the module's one from outside. The user name in the query has to be
    // the one moduleConnection logs on with, or no session ends and the next request gives 0
    // instead of 3113.
    const auto admin = plantdb::postgres::ServerKit::connect(server.adminUri());
    EXPECT_EQ(logons, 1);
    // The module's session is the only one of its user on this database now.
    admin.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE usename = $1 AND datname = current_database()",
                {"INSPETOR"});

    QString message;
    // The request that meets the lost connection fails and is not repeated silently; only the one
    // after it logs on again.
    EXPECT_EQ(errorNumber([&] { connection->execute(count, {}); }, &message), 3113)
        << message.toStdString();
    EXPECT_TRUE(message.contains("connection to the database server was lost"));
    // The next request logs on again, with the session set-up: the role is enabled again.
    EXPECT_EQ(connection->execute(count, {}).rows[0][0].toDouble(), carcasses);
    // Exactly one more logon: the failed request did not add one of its own.
    EXPECT_EQ(logons, 2);
}

} // namespace
} // namespace r10::postgres::test
