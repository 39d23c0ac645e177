// The libpq driver on a real server: typed binds, result types through the type-mapping rules,
// the server's errors as the module's messages, and a lost connection.

#include "postgres/PlantServer.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/postgres/LibpqDriver.h"
#include "plantdb/postgres/ServerKit.h"

#include <gtest/gtest.h>

namespace r10::postgres::test {
namespace {

using db::DbError;
using db::FieldType;
using db::Value;

// N, F, D and T are each selected next to pg_typeof of the same bind, so one row shows both the
// type the server saw and the value that came back.
TEST(LibpqDriver, BindsEveryValueTypedAndNeverInTheText) {
    R10_REQUIRE_PLANT_SERVER();
    const auto connection = DemoServer::get().connection();
    // The 250 milliseconds matter: the value read back is compared whole, so a bind or a result
    // that dropped the fraction would fail.
    const QDateTime when(QDate(2026, 3, 17), QTime(14, 5, 9, 250));
    // The parameter list tests the name matching too: "n" has to serve both uses of :N, MISSING
    // has no entry and is expected as NULL, and the :N inside the quoted literal must stay text.
    const db::ResultSet result = connection->execute(
        "SELECT pg_typeof(:N)::TEXT AS N_TYPE, :N AS N, pg_typeof(:F)::TEXT AS F_TYPE, :F AS F, "
        "pg_typeof(:D)::TEXT AS D_TYPE, :D AS D, pg_typeof(:T)::TEXT AS T_TYPE, :T AS T, "
        ":B AS B, :E IS NULL AS E_NULL, CAST(:MISSING AS TEXT) IS NULL AS MISSING_NULL, "
        "':N inside a string' AS S",
        {{"n", Value::int32(42)},
         {"F", Value::float64(0.1)},
         {"D", Value::dateTime(when)},
         {"T", Value::text("it's; DROP TABLE x -- ção")},
         {"B", Value::bytes(QByteArray("\0\x01\xff", 3))},
         {"E", Value::text("")}});
    ASSERT_EQ(result.rows.size(), 1U);
    const db::Row& row = result.rows[0];
    EXPECT_EQ(row[0].toString(), "numeric");
    EXPECT_EQ(row[1].toDouble(), 42.0);
    EXPECT_EQ(row[2].toString(), "numeric");
    EXPECT_EQ(row[3].toDouble(), 0.1);
    EXPECT_EQ(row[4].toString(), "timestamp without time zone");
    EXPECT_EQ(row[5].toQDateTime(), when);
    EXPECT_EQ(row[6].toString(), "text");
    EXPECT_EQ(row[7].toString(), QString("it's; DROP TABLE x -- ção"));
    // The length 3 is given because the first byte is zero; read as a C string the array would end
    // there and be empty.
    EXPECT_EQ(row[8].toBytes(), QByteArray("\0\x01\xff", 3));
    EXPECT_EQ(row[9].toInt64(), 1) << "the server counts an empty text as NULL";
    EXPECT_EQ(row[10].toInt64(), 1);
    EXPECT_EQ(row[11].toString(), ":N inside a string");
}

TEST(LibpqDriver, ResultColumnsFollowTheTypeMappingRules) {
    R10_REQUIRE_PLANT_SERVER();
    const auto connection = DemoServer::get().connection();
    const db::ResultSet result = connection->execute(
        R"(SELECT D."ID_DESTINO_ABATE", "SIGLA", "ATIVO", "PRIORIDADE", "MINIMO_PH",
                  L."SEQUENCIA", L."DATA", COUNT(*) OVER () AS "TOTAL", 1.5 * 2 AS "EXPR",
                  to_char(L."DATA", 'YYYY-MM-DD HH24:MI:SS') AS "DATA_TEXT"
           FROM "KAVRO_PEC"."DESTINO_ABATE" D
           JOIN "KAVRO_PEC"."LOTE_ABATE" L ON L."ID_DESTINO_ABATE" = D."ID_DESTINO_ABATE"
           ORDER BY L."ID_LOTE_ABATE" LIMIT 1)",
        {});
    struct Expected {
        const char* name;
        FieldType type;
        int size;
    };
    // Entries stand in select-list order, as the loop compares by index. Digits pick the type: one
    // digit gives Int8, four give Int16, while ten digits or two decimals give Float64. Only the
    // text column with a declared length has a size, so to_char's text gets 0.
    const Expected expected[] = {
        {"ID_DESTINO_ABATE", FieldType::Float64, 0}, // NUMERIC(10)
        {"SIGLA", FieldType::WideText, 5},           // VARCHAR(5)
        {"ATIVO", FieldType::Int8, 0},               // NUMERIC(1)
        {"PRIORIDADE", FieldType::Int16, 0},         // NUMERIC(4)
        {"MINIMO_PH", FieldType::Float64, 0},        // NUMERIC(4,2)
        {"SEQUENCIA", FieldType::Int16, 0},          // NUMERIC(4,0)
        {"DATA", FieldType::DateTime, 0},            // TIMESTAMP(0)
        {"TOTAL", FieldType::Float64, 0},            // bigint expression
        {"EXPR", FieldType::Float64, 0},             // numeric expression
        {"DATA_TEXT", FieldType::WideText, 0},       // text expression
    };
    // An assertion rather than an expectation, because the loop would read past the end of the
    // fields if one were absent.
    ASSERT_EQ(result.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(result.fields[i].name, expected[i].name);
        EXPECT_EQ(result.fields[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(result.fields[i].size, expected[i].size) << expected[i].name;
    }
    ASSERT_EQ(result.rows.size(), 1U);
    // The server's own text of the same date is the expected value, so no day is fixed in the test
    // and a shift by a time zone on the way would show.
    EXPECT_EQ(result.rows[0][6].toQDateTime().toString("yyyy-MM-dd HH:mm:ss"),
              result.rows[0][9].toString());
    EXPECT_EQ(result.rows[0][8].toDouble(), 3.0);
}

TEST(LibpqDriver, ServerErrorsBecomeTheModulesMessages) {
    R10_REQUIRE_PLANT_SERVER();
    const auto connection = DemoServer::get().connection();
    struct Case {
        const char* sql;
        int number;
    };
    for (const Case& c : {
             Case{R"(SELECT * FROM "KAVRO_PEC"."NO_SUCH_TABLE")", 942},
             Case{"SELECT 1 / 0", 1476},
             Case{"SELECT 1 / (:ZERO - :ZERO)", 1476},
             Case{R"(SELECT "NO_SUCH_COLUMN" FROM "KAVRO_FIS"."EMPRESA")", 904},
             Case{"SELEC 'secret-in-text'", 900},
             Case{"SELECT 'abc'::NUMERIC", 1722},
             Case{R"(SELECT "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"(1, 'C'))", 20001},
             Case{R"(INSERT INTO "KAVRO_FIS"."EMPRESA" ("CODIGO_EMPRESA") VALUES (1))", 1031},
         }) {
        try {
            // ZERO is passed to each statement although one case alone uses it; an unused
            // parameter must not raise an error of its own, or the expected number would not come.
            connection->execute(c.sql, {{"ZERO", Value::int32(0)}});
            ADD_FAILURE() << c.sql << " ran";
        } catch (const DbError& error) {
            EXPECT_EQ(error.nativeCode(), c.number) << c.sql << ": " << error.what();
            EXPECT_TRUE(error.message().startsWith("ORA-")) << error.what();
            // The misspelt SELEC statement carries this literal, and its error must not repeat it:
            // a statement's text can hold data that does not belong in a message.
            EXPECT_FALSE(error.message().contains("secret-in-text")) << error.what();
        }
    }
    // The session survives its errors.
    EXPECT_EQ(connection->execute("SELECT 1 AS ONE", {}).rows[0][0].toDouble(), 1.0);
}

// Each case gets a connection of its own and has to fail in open, before a statement is sent.
// 12514 is expected from a server that answers but cannot serve the named database, 12541 where no
// server listens at the socket, and 12154 for a name that is no readable URI.
TEST(LibpqDriver, LogonFailuresSayWhatIsWrongWithTheDatabaseName) {
    R10_REQUIRE_PLANT_SERVER();
    const QString uri = DemoServer::get().moduleUri();
    // Keeps the part of the URI from the question mark on, so a case can name another database and
    // still reach the same server.
    const QString host = uri.mid(uri.indexOf('?'));
    struct Case {
        const char* what;
        QString database;
        int number;
    };
    for (const Case& c : {
             Case{"a database without the plant server kit", "postgresql:///plant" + host, 12514},
             Case{"a database that does not exist", "postgresql:///no_such_plant" + host, 12514},
             Case{"no server at that socket", "postgresql:///plant?host=/nonexistent/folder",
                  12541},
             Case{"a URI libpq cannot read", "postgresql://[broken", 12154},
             Case{"no URI at all", "/srv/plant/plant.db", 12154},
         }) {
        db::Connection connection(std::make_unique<db::postgres::LibpqDriver>());
        connection.setDatabase(c.database);
        connection.setUserName(QString::fromStdString(kServerCredentials.user));
        connection.setPassword(QString::fromStdString(kServerCredentials.password));
        try {
            connection.open();
            ADD_FAILURE() << c.what << ": logged on";
        } catch (const DbError& error) {
            EXPECT_EQ(error.nativeCode(), c.number) << c.what << ": " << error.what();
            EXPECT_FALSE(
                error.message().contains(QString::fromStdString(kServerCredentials.password)));
        }
    }
}

// The callback counts the logons, and the backend's process id tells one server session from
// another; together they show when a new session replaced the old.
TEST(LibpqDriver, ALostConnectionIsAClearErrorAndTheNextRequestLogsOnAgain) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto connection = server.connection();
    int logons = 0;
    // Set before the first statement, because that statement is what opens the connection. The
    // callback uses the connection it is handed, and the role statement in it is repeated at the
    // second logon.
    connection->setAfterConnect([&](db::Connection& c) {
        ++logons;
        c.execute(R"(SELECT "KAVRO_SERVER"."SET_ROLE"('KAVRO_USER', :P))",
                  {{"P", Value::text(QString::fromStdString(kServerCredentials.rolePassword))}});
    });
    const QString count = R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")";
    const double carcasses = connection->execute(count, {}).rows[0][0].toDouble();
    EXPECT_GT(carcasses, 0);
    const double pid = connection->execute("SELECT pg_backend_pid()", {}).rows[0][0].toDouble();
    EXPECT_EQ(logons, 1);
    // The kit's logon turns off compiling statements to machine code for the session.
    const QString jit = "SELECT current_setting('jit')";
    EXPECT_EQ(connection->execute(jit, {}).rows[0][0].toString(), "off");

    const auto admin = plantdb::postgres::ServerKit::connect(server.adminUri());
    // The id was read as a double, and to_string of a double would give text like "4711.000000",
    // which the INTEGER cast refuses; the cast to qint64 leaves "4711".
    admin.query("SELECT pg_terminate_backend($1::INTEGER)", {std::to_string(qint64(pid))});

    // The connection learns of the termination only by sending a statement. That one has to fail
    // with 3113 and must not be repeated on a new session without the caller knowing.
    try {
        connection->execute(count, {});
        ADD_FAILURE() << "a statement ran on a terminated session";
    } catch (const DbError& error) {
        EXPECT_EQ(error.nativeCode(), 3113) << error.what();
        EXPECT_TRUE(error.message().contains("connection to the database server was lost"));
    }
    // The next request logs on again, with the session set-up: the role is enabled again.
    EXPECT_EQ(connection->execute(count, {}).rows[0][0].toDouble(), carcasses);
    EXPECT_EQ(logons, 2);
    EXPECT_NE(connection->execute("SELECT pg_backend_pid()", {}).rows[0][0].toDouble(), pid);
    EXPECT_EQ(connection->execute(jit, {}).rows[0][0].toString(), "off");
}

// Within a run a terminated session is not replaced: the run's statements fail to its end, and
// the next run logs on again.
TEST(LibpqDriver, ASessionLostDuringARunFailsTheRestOfTheRun) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto connection = server.connection();
    int logons = 0;
    connection->setAfterConnect([&](db::Connection&) { ++logons; });
    const QString pidQuery = "SELECT pg_backend_pid()";
    {
        const db::Connection::Run run(*connection);
        const double pid = connection->execute(pidQuery, {}).rows[0][0].toDouble();
        const auto admin = plantdb::postgres::ServerKit::connect(server.adminUri());
        admin.query("SELECT pg_terminate_backend($1::INTEGER)", {std::to_string(qint64(pid))});
        // Two statements, because the first only discovers the loss. Outside a run the second
        // would log on again; here it must fail with the same 3113.
        for (int statement = 0; statement < 2; ++statement) {
            try {
                connection->execute(pidQuery, {});
                ADD_FAILURE() << "a statement of the run ran after its session was lost";
            } catch (const DbError& error) {
                EXPECT_EQ(error.nativeCode(), 3113) << error.what();
            }
        }
        EXPECT_EQ(logons, 1) << "no new session within the run";
    }
    // Starting the run logs on by itself: the count is 2 before a statement is sent.
    const db::Connection::Run next(*connection);
    EXPECT_EQ(logons, 2);
    EXPECT_GT(connection->execute(pidQuery, {}).rows[0][0].toDouble(), 0);
}

// The limits the module sets on its server sessions end a long statement and a long lock wait
// with a message that names the limit; the session goes on working.
TEST(LibpqDriver, TimeLimitsEndALongStatementAndALongLockWait) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto connection = server.connection();
    // The limits are read at logon.
    // The lock wait's limit below the statement's, so that a wait is ended by its own.
    qputenv("R10_STATEMENT_TIME_LIMIT", "2");
    qputenv("R10_LOCK_WAIT_LIMIT", "1");
    // Opened by hand while both variables are set; left to the first statement, the logon would
    // come after they are unset and miss the limits.
    connection->open();
    qunsetenv("R10_STATEMENT_TIME_LIMIT");
    qunsetenv("R10_LOCK_WAIT_LIMIT");
    // Turns the thrown error into a value for the checks. A statement that succeeds gives an error
    // whose text names no limit, so the checks fail instead of passing unnoticed.
    auto failure = [&](const QString& sql) -> DbError {
        try {
            connection->execute(sql, {});
        } catch (const DbError& error) {
            return error;
        }
        return DbError("no error");
    };
    const DbError slow = failure("SELECT pg_sleep(6)");
    EXPECT_EQ(slow.nativeCode(), 1013) << slow.what();
    EXPECT_TRUE(slow.message().contains("R10_STATEMENT_TIME_LIMIT")) << slow.what();

    const auto holder = plantdb::postgres::ServerKit::connect(server.adminUri());
    // ACCESS EXCLUSIVE is the one table lock that conflicts with a plain SELECT. The open
    // transaction keeps it until COMMIT, so the count has to wait.
    holder.execute(R"(BEGIN; LOCK TABLE "KAVRO_PEC"."DESTINO_ABATE" IN ACCESS EXCLUSIVE MODE)");
    const DbError blocked = failure(R"(SELECT COUNT(*) FROM "KAVRO_PEC"."DESTINO_ABATE")");
    // Released before the checks, since the last count reads the same table and would otherwise
    // wait until its own limit.
    holder.execute("COMMIT");
    EXPECT_EQ(blocked.nativeCode(), 30006) << blocked.what();
    EXPECT_TRUE(blocked.message().contains("R10_LOCK_WAIT_LIMIT")) << blocked.what();
    EXPECT_GT(connection->execute(R"(SELECT COUNT(*) FROM "KAVRO_PEC"."DESTINO_ABATE")", {})
                  .rows[0][0]
                  .toDouble(),
              0);
}

} // namespace
} // namespace r10::postgres::test
