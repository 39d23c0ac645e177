// The plant server kit on a real PostgreSQL server: the role gate, logon and role passwords,
// what sessions keep apart, the role password and the statement log, the server clock.

#include "postgres/PlantServer.h"

#include "db/DbError.h"
#include "db/postgres/LibpqDriver.h"
#include "plantdb/postgres/DemoServer.h"
#include "plantdb/postgres/ServerKit.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace r10::postgres::test {
namespace {

using db::DbError;
using db::Value;

// Gives the native code of the DbError the action throws, or 0 when it throws nothing, so
// expecting 1031 fails both when a statement succeeds and when it is refused for another reason.
// Other exception types pass through to the caller.
int errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const DbError& error) {
        return error.nativeCode();
    }
    return 0;
}

// Takes the first column of the first row as text. A result without rows gives a null QString
// instead of an index past the end.
QString scalarText(db::Connection& connection, const QString& sql) {
    const db::ResultSet result = connection.execute(sql, {});
    return result.rows.empty() ? QString() : result.rows[0][0].toString();
}

// Roles belong to the whole server: two loads into two databases at once, both adding the
// same new login user, must both succeed (the second waits for the first).
TEST(ServerKit, TwoLoadsIntoOneServerAtOnceBothSucceed) {
    R10_REQUIRE_PLANT_SERVER();
    std::string why;
    const std::string uri = *fixtureUri(why);
    // The process id in the user and database names keeps test processes running side by side on
    // one server out of each other's way.
    const std::string tag = std::to_string(QCoreApplication::applicationPid());
    const std::string user = "carga_" + tag;
    const auto admin = plantdb::postgres::ServerKit::connect(uri);
    const std::string databases[2] = {"loads_a_" + tag, "loads_b_" + tag};
    for (const std::string& database : databases) {
        // Clears what an interrupted run with the same process id may have left. FORCE ends
        // sessions still connected, which would otherwise make the drop fail.
        admin.execute("DROP DATABASE IF EXISTS \"" + database + "\" WITH (FORCE)");
        admin.execute("CREATE DATABASE \"" + database + "\"");
    }
    // One set of options serves both loads, so both threads try to add the same user, while each
    // has a database of its own.
    plantdb::demo::DemoOptions options = DemoServer::get().options();
    options.credentials.user = user;
    std::exception_ptr errors[2];
    std::vector<std::thread> loads;
    // The index is captured by value because the loop changes it while the threads run. Each
    // thread writes its own slot of errors, and the slots are read after the joins, so no lock is
    // needed.
    for (int i = 0; i < 2; ++i)
        loads.emplace_back([&, i] {
            // An exception that left a thread's function would end the whole process, so it is
            // stored here and rethrown on the test's thread.
            try {
                plantdb::postgres::loadDemoDay(withDatabase(uri, databases[i]), options);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    for (std::thread& load : loads)
        load.join();
    for (const std::exception_ptr& error : errors) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The databases go before the role, since PostgreSQL refuses to drop a role that still owns
    // objects or holds privileges in a database.
    for (const std::string& database : databases)
        admin.execute("DROP DATABASE IF EXISTS \"" + database + "\" WITH (FORCE)");
    // Quoted names match by exact case, so carga_4711 has to be dropped as CARGA_4711. With IF
    // EXISTS, a name in the wrong case would leave the role behind without an error.
    admin.execute("DROP ROLE IF EXISTS \"" + QString::fromStdString(user).toUpper().toStdString() +
                  "\"");
}

TEST(ServerKit, WithoutTheRolePasswordThePlantTablesAndRoutinesCannotBeRead) {
    R10_REQUIRE_PLANT_SERVER();
    const auto connection = DemoServer::get().connection(false);
    for (const char* sql : {
             R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")",
             R"(SELECT COUNT(*) FROM "KAVRO_FIS"."EMPRESA")",
             R"(SELECT "KAVRO"."PERMISSAO_EMPRESA"(1))",
             R"(SELECT "KAVRO_PEC"."PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE"(1))",
             R"(SELECT COUNT(*) FROM "KAVRO_SERVER"."ROLES")",
         })
        EXPECT_EQ(errorNumber([&] { connection->execute(sql, {}); }), 1031) << sql;

    // The role cannot be set by hand, without its password.
    EXPECT_EQ(errorNumber([&] { connection->execute(R"(SET ROLE "KAVRO_USER")", {}); }), 1031);
    // Reads the table again after the refused SET ROLE, to show that the attempt left the
    // session's rights as they were.
    EXPECT_EQ(errorNumber([&] {
                  connection->execute(R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")", {});
              }),
              1031);
    // The session's own list table is closed before the gate as well, although it holds no plant
    // data.
    EXPECT_EQ(errorNumber([&] {
                  connection->execute(R"(INSERT INTO pg_temp."CLAUSULA_IN" ("CHAVE") VALUES (1))",
                                      {});
              }),
              1031);
}

TEST(ServerKit, WrongPasswordsFailWithTheModulesMessages) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    struct Case {
        const char* what;
        QString user;
        QString password;
        int number;
    };
    const QString user = QString::fromStdString(kServerCredentials.user);
    // A wrong password and an unknown user must give the same number, 1017, so the answer does not
    // tell which user names exist. An empty password has its own number, 1005.
    for (const Case& c : {Case{"wrong password", user, "not-the-password", 1017},
                          Case{"unknown user", "NOBODY_HERE", "whatever", 1017},
                          Case{"empty password", user, "", 1005}}) {
        db::Connection connection(std::make_unique<db::postgres::LibpqDriver>());
        connection.setDatabase(server.moduleUri());
        connection.setUserName(c.user);
        connection.setPassword(c.password);
        try {
            connection.open();
            ADD_FAILURE() << c.what << ": logged on";
        } catch (const DbError& error) {
            EXPECT_EQ(error.nativeCode(), c.number) << c.what << ": " << error.what();
            // The message must not repeat the password. Every string contains the empty one, so
            // for the empty password the check looks for a control character that no message
            // should hold.
            EXPECT_FALSE(error.message().contains(c.password.isEmpty() ? "\x01" : c.password))
                << c.what;
        }
    }

    const auto connection = server.connection(false);
    try {
        connection->execute(R"(SELECT "KAVRO_SERVER"."SET_ROLE"('KAVRO_USER', :PASSWORD))",
                            {{"PASSWORD", Value::text("wrong-role-password")}});
        ADD_FAILURE() << "the role opened with a wrong password";
    } catch (const DbError& error) {
        EXPECT_EQ(error.nativeCode(), 1979);
        EXPECT_EQ(error.message(), "ORA-01979: missing or invalid password for role 'KAVRO_USER'");
    }
    // A failed SET_ROLE must leave the gate closed, not just report an error.
    EXPECT_EQ(errorNumber([&] {
                  connection->execute(R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")", {});
              }),
              1031);
}

TEST(ServerKit, ConcurrentSessionsKeepTheirInListAndCompanyApart) {
    R10_REQUIRE_PLANT_SERVER();
    const auto first = DemoServer::get().connection();
    const auto second = DemoServer::get().connection();
    first->open();
    second->open();
    const QString insert =
        R"(INSERT INTO pg_temp."CLAUSULA_IN" ("CHAVE", "NUMERO") VALUES (:K, :N))";
    // All three rows use the key 7, so nothing but the session can keep 101 and 102 apart from
    // 201.
    EXPECT_EQ(
        first->execute(insert, {{"K", Value::int32(7)}, {"N", Value::int32(101)}}).rowsAffected, 1);
    first->execute(insert, {{"K", Value::int32(7)}, {"N", Value::int32(102)}});
    second->execute(insert, {{"K", Value::int32(7)}, {"N", Value::int32(201)}});
    first->execute(R"(SELECT "KAVRO"."PKG_KAVRO_SET_EMPRESA"(:C))", {{"C", Value::int32(1)}});
    second->execute(R"(SELECT "KAVRO"."PKG_KAVRO_SET_EMPRESA"(:C))", {{"C", Value::int32(2)}});

    // A SELECT reports 0 affected rows, even though this one returns the two rows just inserted.
    EXPECT_EQ(first->execute(R"(SELECT * FROM pg_temp."CLAUSULA_IN")", {}).rowsAffected, 0);
    const QString numbers =
        R"(SELECT string_agg("NUMERO"::TEXT, ',' ORDER BY "NUMERO") FROM pg_temp."CLAUSULA_IN")";
    EXPECT_EQ(scalarText(*first, numbers), "101,102");
    EXPECT_EQ(scalarText(*second, numbers), "201");
    EXPECT_EQ(scalarText(*first, R"(SELECT "KAVRO"."PKG_KAVRO_GET_EMPRESA"())"), "1");
    EXPECT_EQ(scalarText(*second, R"(SELECT "KAVRO"."PKG_KAVRO_GET_EMPRESA"())"), "2");

    // A new session starts with an empty list and no company.
    const auto third = DemoServer::get().connection();
    EXPECT_EQ(scalarText(*third, R"(SELECT COUNT(*) FROM pg_temp."CLAUSULA_IN")"), "0");
    EXPECT_TRUE(
        third->execute(R"(SELECT "KAVRO"."PKG_KAVRO_GET_EMPRESA"())", {}).rows[0][0].isNull());
}

TEST(ServerKit, TheRolePasswordNeverReachesTheStatementLog) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto admin = plantdb::postgres::ServerKit::connect(server.adminUri());
    // This setting holds for the whole server, not just this session, and takes effect after the
    // configuration reload.
    admin.execute("ALTER SYSTEM SET log_statement = 'all'");
    admin.execute("SELECT pg_reload_conf()");
    // Restores the setting in a destructor because a failed ASSERT returns from the test early. It
    // is declared after admin, so it is destroyed first, while the session it refers to still
    // exists.
    struct Reset {
        const plantdb::postgres::ServerKit& admin;
        ~Reset() {
            admin.execute("ALTER SYSTEM RESET log_statement");
            admin.execute("SELECT pg_reload_conf()");
        }
    } reset{admin};
    // The reload reaches new sessions at once; this one starts after it.
    const auto connection = server.connection();
    connection->execute("SELECT 'log-marker-3f9c' AS MARKER", {});
    connection->execute(R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")", {});

    QFile log(server.serverDir() + "/server.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The statements are logged (so the check below means something)...
    ASSERT_TRUE(text.contains("log-marker-3f9c"));
    // The gate's call itself must be in the log. With the marker alone, the password could be
    // absent simply because the call was not logged.
    ASSERT_TRUE(text.contains("SET_ROLE"));
    // ...but not the password bound to the role gate.
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(kServerCredentials.rolePassword)));
}

TEST(ServerKit, TheServerClockRunsWithItsOffsetWhateverTheSessionsTimeZone) {
    R10_REQUIRE_PLANT_SERVER();
    const DemoServer& server = DemoServer::get();
    const auto admin = plantdb::postgres::ServerKit::connect(server.adminUri());
    admin.setClockOffset(-7200);
    const auto connection = server.connection();
    // Gives the session a time zone of its own, which must not shift SYSDATE: the comparison time
    // is taken in the server's log_timezone.
    connection->execute("SET TIME ZONE 'America/Sao_Paulo'", {});
    const db::ResultSet result = connection->execute(
        R"(SELECT "KAVRO_SERVER"."SYSDATE"() AS NOW_SERVER,
                  statement_timestamp() AT TIME ZONE current_setting('log_timezone') AS NOW_MACHINE)",
        {});
    // The offset is cleared before the checks, so that a failing ASSERT cannot leave later tests
    // with a shifted clock.
    admin.setClockOffset(0);
    ASSERT_EQ(result.fields[0].type, db::FieldType::DateTime);
    // Subtracting the two values gives days: two hours back is about -0.0833, and times 86400 that
    // is -7200 seconds. The check allows one second either way.
    const double difference =
        (result.rows[0][0].toDateTime() - result.rows[0][1].toDateTime()) * 86400.0;
    EXPECT_NEAR(difference, -7200.0, 1.0);
}

} // namespace
} // namespace r10::postgres::test
