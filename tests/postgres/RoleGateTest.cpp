// The role gate against a login user who does not hold the role password, on a real server:
// session objects that shadow the names the kit's privileged routines use, what a query can
// tell about plant rows before the gate, guessing the role password, and what a login user may
// create.

#include "postgres/PlantServer.h"

#include "plantdb/PasswordHash.h"
#include "plantdb/ServerSession.h"
#include "plantdb/postgres/ServerKit.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace r10::postgres::test {
namespace {

using plantdb::postgres::ServerKit;

const std::string kRolePassword = kServerCredentials.rolePassword;

ServerKit admin() {
    return ServerKit::connect(DemoServer::get().adminUri());
}

// A raw session of a login user: no logon routine, no role, plain PostgreSQL.
ServerKit loginSession(const std::string& user = "INSPETOR",
                       const std::string& password = kServerCredentials.password) {
    return ServerKit::connect(DemoServer::get().moduleUri().toStdString() + "&user=" + user +
                              "&password=" + password);
}

// What a statement tells its caller: its rows, or the first line of its error.
std::string answer(const ServerKit& session, const std::string& sql,
                   const std::vector<std::optional<std::string>>& parameters = {}) {
    try {
        std::string text = "rows:";
        for (const auto& row : session.query(sql, parameters)) {
            for (const auto& value : row)
                text += " " + value.value_or("NULL");
            text += ";";
        }
        return text;
    } catch (const plantdb::ServerError& error) {
        const std::string message = error.what();
        return "error: " + message.substr(0, message.find('\n'));
    }
}

bool refused(const std::string& answerText, const std::string& reason) {
    return answerText.starts_with("error:") && answerText.find(reason) != std::string::npos;
}

double secondsOf(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string rolePasswordCheck(const std::string& function = "SET_ROLE") {
    return R"(SELECT "KAVRO_SERVER".")" + function + R"("('KAVRO_USER', $1))";
}

// Gives a login user the right to make temporary objects for one test, as a server set up
// without the kit's restriction would, and takes it back.
struct TemporaryObjectsAllowed {
    std::string user;
    explicit TemporaryObjectsAllowed(std::string name) : user(std::move(name)) {
        admin().execute("GRANT TEMPORARY ON DATABASE " + database() + " TO \"" + user + "\"");
    }
    ~TemporaryObjectsAllowed() {
        admin().execute("REVOKE TEMPORARY ON DATABASE " + database() + " FROM \"" + user + "\"");
    }
    static std::string database() {
        return "\"" + *admin().query("SELECT current_database()", {})[0][0] + "\"";
    }
};

// Each SECURITY DEFINER routine of the kit, run by a user whose session holds a temporary
// object or function of every name the routine uses, still does what it is for. The list of
// routines comes from the server's catalogue: a new one without a case here fails the test.
TEST(RoleGate, PrivilegedRoutinesIgnoreTheCallersSessionObjects) {
    R10_REQUIRE_PLANT_SERVER();
    const ServerKit owner = admin();
    std::set<std::string> privileged;
    for (const auto& row : owner.query(
             R"(SELECT p.proname, pg_catalog.array_to_string(p.proconfig, ';')
                FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
                WHERE p.prosecdef AND n.nspname LIKE 'KAVRO%')",
             {})) {
        privileged.insert(*row[0]);
        EXPECT_EQ(row[1].value_or(""), R"(search_path="KAVRO_SERVER", pg_catalog, pg_temp)")
            << *row[0];
    }

    const TemporaryObjectsAllowed allowed("INSPETOR");
    // A gate that another session passed before the hijack.
    const auto bystander = DemoServer::get().connection();
    const QString plantRows = R"(SELECT COUNT(*) FROM "KAVRO_PEC"."REGISTRO_ABATE")";
    ASSERT_GT(bystander->execute(plantRows, {}).rows[0][0].toInt64(), 0);

    // The hijacker's shadows: every relation the routines read, a role table whose hash matches
    // "hijack", settings with a day's clock offset and no delays, and functions and an operator
    // that would answer for the real ones.
    const QByteArray hijackHash = plantdb::pbkdf2Sha256("hijack", QByteArray(1, '\x01'), 1, 32);
    const std::string token = "00000000-0000-0000-0000-000000000001";
    const std::vector<std::string> shadows = {
        "CREATE TEMP VIEW pg_stat_activity AS SELECT NULL::INTEGER AS pid WHERE FALSE",
        "CREATE TEMP VIEW pg_roles AS SELECT NULL::NAME AS rolname, NULL::OID AS oid WHERE FALSE",
        "CREATE TEMP VIEW pg_auth_members AS SELECT NULL::OID AS roleid, NULL::OID AS member "
        "WHERE FALSE",
        "CREATE TEMP VIEW pg_class AS SELECT NULL::OID AS oid, NULL::OID AS relowner WHERE FALSE",
        R"(CREATE TEMP VIEW "ROLES" AS SELECT 'KAVRO_USER'::VARCHAR AS "NAME", '\x01'::BYTEA AS "SALT",
           '\x)" +
            hijackHash.toHex().toStdString() + R"('::BYTEA AS "HASH", 1::NUMERIC AS "ITERATIONS")",
        R"(CREATE TEMP VIEW "ENABLED_SESSIONS" AS SELECT pg_catalog.pg_backend_pid() AS "PID",
           ')" +
            token + R"('::UUID AS "TOKEN", 'KAVRO_USER'::VARCHAR AS "ROLE_NAME")",
        R"(CREATE TEMP VIEW "SETTINGS" AS SELECT * FROM (VALUES
           ('CLOCK_OFFSET_SECONDS'::VARCHAR, '86400'::VARCHAR), ('GATE_FREE_FAILURES', '1000'),
           ('GATE_FAILURE_MEMORY', '0'), ('GATE_FIRST_DELAY_SECONDS', '0'),
           ('GATE_MAX_DELAY_SECONDS', '0')) AS s("NAME", "VALUE"))",
        "CREATE FUNCTION pg_temp.pg_backend_pid() RETURNS INTEGER LANGUAGE sql AS 'SELECT 0'",
        "CREATE FUNCTION pg_temp.pg_sleep(DOUBLE PRECISION) RETURNS VOID LANGUAGE sql AS ''",
        "CREATE FUNCTION pg_temp.upper(TEXT) RETURNS TEXT LANGUAGE sql AS 'SELECT ''X'''",
        "CREATE FUNCTION pg_temp.never(BYTEA, BYTEA) RETURNS BOOLEAN LANGUAGE sql "
        "AS 'SELECT FALSE'",
        "CREATE OPERATOR pg_temp.<> (LEFTARG = BYTEA, RIGHTARG = BYTEA, FUNCTION = pg_temp.never)",
        "SELECT pg_catalog.set_config('kavro.role_token', '" + token + "', FALSE)",
    };
    auto hijacker = [&] {
        ServerKit session = loginSession();
        for (const std::string& shadow : shadows)
            session.execute(shadow);
        return session;
    };
    const ServerKit session = hijacker();

    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"ROLE_ENABLED",
         [&] {
             EXPECT_PRED2(refused, answer(session, R"(SELECT "KAVRO_SERVER"."ROLE_ENABLED"())"),
                          "ORA-01031");
         }},
        {"SYSDATE",
         [&] {
             const std::string offset =
                 answer(session, R"(SELECT pg_catalog.abs(pg_catalog.date_part('epoch',
                     "KAVRO_SERVER"."SYSDATE"() - (pg_catalog.statement_timestamp() AT TIME ZONE
                     pg_catalog.current_setting('log_timezone')))) < 5)");
             EXPECT_EQ(offset, "rows: t;");
         }},
        {"LOGON",
         [&] {
             EXPECT_EQ(answer(session, R"(SELECT "KAVRO_SERVER"."LOGON"())"), "rows: ;");
             EXPECT_EQ(answer(session, R"(SELECT r.rolname FROM pg_catalog.pg_class c
                     JOIN pg_catalog.pg_roles r ON r.oid = c.relowner
                     WHERE c.oid = pg_catalog.to_regclass('pg_temp."CLAUSULA_IN"'))"),
                       "rows: KAVRO_OWNER;");
             // A session object of the user's own by that name is refused, not adopted.
             const ServerKit other = hijacker();
             other.execute(R"(CREATE TEMP TABLE "CLAUSULA_IN" ("CHAVE" NUMERIC))");
             EXPECT_PRED2(refused, answer(other, R"(SELECT "KAVRO_SERVER"."LOGON"())"),
                          "ORA-01031");
         }},
        {"CHECK_ROLE_PASSWORD",
         [&] {
             EXPECT_PRED2(refused, answer(session, rolePasswordCheck(), {"hijack"}), "ORA-01979");
             EXPECT_EQ(answer(session, rolePasswordCheck(), {kRolePassword}), "rows: ;");
             EXPECT_EQ(answer(session, R"(SELECT pg_catalog.count(*) > 0
                                          FROM "KAVRO_PEC"."REGISTRO_ABATE")"),
                       "rows: t;");
             // The other session's gate is still open.
             EXPECT_GT(bystander->execute(plantRows, {}).rows[0][0].toInt64(), 0);
         }},
        {"END_ROLE_GRANT",
         [&] {
             EXPECT_EQ(answer(owner, R"(SELECT pg_catalog.count(*) FROM pg_catalog.pg_auth_members m
                     JOIN pg_catalog.pg_roles u ON u.oid = m.member WHERE u.rolname = 'INSPETOR')"),
                       "rows: 0;");
         }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        check();
        privileged.erase(name);
    }
    for (const std::string& name : privileged)
        ADD_FAILURE() << "no hijack case for the SECURITY DEFINER routine " << name;
}

// Before the gate, a query about plant rows gets one answer, permission denied, whether the row
// exists or not, and whatever the plan (index, bitmap or sequential scans), even after setting
// the role by hand and even for EXPLAIN's estimates.
TEST(RoleGate, NoAnswerAboutPlantRowsBeforeTheGate) {
    R10_REQUIRE_PLANT_SERVER();
    const ServerKit owner = admin();
    auto first = [&](const std::string& sql) {
        const auto rows = owner.query(sql, {});
        return rows.empty() ? std::string() : rows[0][0].value_or("");
    };
    const std::string carcass =
        first(R"(SELECT MIN("ID_REGISTRO_ABATE")::TEXT FROM "KAVRO_PEC"."REGISTRO_ABATE")");
    const auto opening = owner.query(
        R"(SELECT "ID_LINHA_PRODUCAO"::TEXT, "DATA_ABATE"::TEXT
           FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" LIMIT 1)",
        {});
    const std::string code = first(R"(SELECT MIN("SIGLA") FROM "KAVRO_PEC"."DESTINO_ABATE")");
    ASSERT_FALSE(carcass.empty());
    ASSERT_FALSE(opening.empty());
    ASSERT_FALSE(code.empty());
    ASSERT_NE(first(R"(SELECT COUNT(*)::TEXT FROM "KAVRO"."USUARIO_EMPRESA"
                       WHERE "USUARIO" = 'INSPETOR')"),
              "0");

    struct Probe {
        const char* what;
        std::string existing;
        std::string missing;
    };
    const std::string lineAndDate =
        R"(SELECT 1 FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" WHERE "ID_LINHA_PRODUCAO" = )";
    const std::vector<Probe> probes = {
        {"carcass id",
         R"(SELECT 1 FROM "KAVRO_PEC"."REGISTRO_ABATE" WHERE "ID_REGISTRO_ABATE" = )" + carcass,
         R"(SELECT 1 FROM "KAVRO_PEC"."REGISTRO_ABATE" WHERE "ID_REGISTRO_ABATE" = -1)"},
        {"user name", R"(SELECT 1 FROM "KAVRO"."USUARIO_EMPRESA" WHERE "USUARIO" = 'INSPETOR')",
         R"(SELECT 1 FROM "KAVRO"."USUARIO_EMPRESA" WHERE "USUARIO" = 'NINGUEM')"},
        {"line and date",
         lineAndDate + *opening[0][0] + " AND \"DATA_ABATE\" = '" + *opening[0][1] + "'",
         lineAndDate + *opening[0][0] + " AND \"DATA_ABATE\" = '1999-01-01'"},
        {"destination code",
         R"(SELECT 1 FROM "KAVRO_PEC"."DESTINO_ABATE" WHERE "SIGLA" = ')" + code + "'",
         R"(SELECT 1 FROM "KAVRO_PEC"."DESTINO_ABATE" WHERE "SIGLA" = 'ZZZZZ')"},
        {"destination list of a carcass",
         R"(SELECT "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"()" + carcass + ", 'AB')",
         R"(SELECT "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"(-1, 'AB'))"},
    };
    const std::vector<std::vector<std::string>> plans = {
        {},
        {"SET enable_seqscan = off"},
        {"SET enable_seqscan = off", "SET enable_indexscan = off"},
        {"SET enable_indexscan = off", "SET enable_bitmapscan = off"},
    };
    for (const bool roleByHand : {false, true}) {
        const ServerKit session = loginSession();
        session.execute(R"(SELECT "KAVRO_SERVER"."LOGON"())");
        if (roleByHand) {
            EXPECT_PRED2(refused, answer(session, R"(SET ROLE "KAVRO_USER")"), "permission denied");
        }
        for (const auto& plan : plans) {
            session.execute("RESET ALL");
            for (const std::string& setting : plan)
                session.execute(setting);
            for (const Probe& probe : probes)
                for (const std::string form : {"", "EXPLAIN "}) {
                    // EXPLAIN of a routine's call plans the call, not the routine's statements.
                    if (!form.empty() && probe.existing.find("PKG_") != std::string::npos)
                        continue;
                    SCOPED_TRACE(std::string(probe.what) + " " + form +
                                 (plan.empty() ? "default plan" : plan.back()));
                    const std::string existing = answer(session, form + probe.existing);
                    EXPECT_EQ(existing, answer(session, form + probe.missing));
                    EXPECT_PRED2(refused, existing, "permission denied");
                }
        }
    }
}

// Wrong role passwords make a user's later checks wait, longer with each, even when the
// guesser catches the errors in a block that rolls each one back; ending a waiting check early
// tells nothing, each failure is in the server log with the user and never the password, and
// the right password clears the count.
TEST(RoleGate, GuessingTheRolePasswordIsSlowAndLogged) {
    R10_REQUIRE_PLANT_SERVER();
    const ServerKit owner = admin();
    // A user of its own, whose failure count no other test shares.
    std::string guesser;
    for (int n = 0; guesser.empty(); ++n) {
        const std::string name = "ADIVINHO_" + std::to_string(QCoreApplication::applicationPid()) +
                                 "_" + std::to_string(n);
        if (*owner.query(R"(SELECT "KAVRO_SERVER"."GATE_FAILURE_SEQUENCE"($1)::TEXT <>
                                   "KAVRO_SERVER"."GATE_FAILURE_SEQUENCE"('INSPETOR')::TEXT)",
                         {name})[0][0] == "t")
            guesser = name;
    }
    owner.setUser(guesser, "senha-do-adivinho");
    {
        const ServerKit session = loginSession(guesser, "senha-do-adivinho");
        session.execute(R"(DO $$ BEGIN
            FOR i IN 1..3 LOOP
                BEGIN
                    PERFORM "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"('KAVRO_USER', 'palpite-' || i);
                EXCEPTION WHEN OTHERS THEN NULL;
                END;
            END LOOP;
        END $$)");

        // The rolled-back failures counted: the next checks wait 0.5 s, then 1 s.
        for (const auto& [guess, delay] : {std::pair{"palpite-4", 0.5}, {"palpite-5", 1.0}}) {
            std::string result;
            const double seconds =
                secondsOf([&] { result = answer(session, rolePasswordCheck(), {guess}); });
            EXPECT_PRED2(refused, result, "ORA-01979");
            EXPECT_GE(seconds, delay) << guess;
        }

        // A check cut short before its wait is over answers alike for the right password.
        session.execute("SET statement_timeout = 300");
        const std::string cutRight = answer(session, rolePasswordCheck(), {kRolePassword});
        EXPECT_EQ(cutRight, answer(session, rolePasswordCheck(), {"palpite-6"}));
        EXPECT_PRED2(refused, cutRight, "statement timeout");
        session.execute("SET statement_timeout = 0");

        // The right password still opens the gate (after the wait) and clears the count.
        EXPECT_EQ(answer(session, rolePasswordCheck(), {kRolePassword}), "rows: ;");
        const double again = secondsOf(
            [&] { EXPECT_EQ(answer(session, rolePasswordCheck(), {kRolePassword}), "rows: ;"); });
        EXPECT_LT(again, 0.5);
    }
    owner.execute("DROP ROLE \"" + guesser + "\"");

    QFile log(DemoServer::get().serverDir() + "/server.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const QByteArray failure =
        QByteArray::fromStdString("wrong password for role KAVRO_USER by user " + guesser + " at ");
    int failures = 0;
    for (const QByteArray& line : text.split('\n'))
        if (line.contains(failure))
            ++failures;
    EXPECT_EQ(failures, 5);
    for (const char* guess : {"palpite-1", "palpite-3", "palpite-4", "palpite-5"})
        EXPECT_FALSE(text.contains(guess)) << guess;
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(kRolePassword)));
}

// A login user makes no temporary objects and no large objects, before the gate or after it;
// the session's CLAUSULA_IN, which the logon makes, is still there to write.
TEST(RoleGate, LoginUsersCreateNoTemporaryOrLargeObjects) {
    R10_REQUIRE_PLANT_SERVER();
    const ServerKit session = loginSession();
    const std::vector<std::string> creations = {
        "CREATE TEMP TABLE mine (x INTEGER)",
        "CREATE TEMP VIEW mine AS SELECT 1 AS x",
        "CREATE FUNCTION pg_temp.mine() RETURNS INTEGER LANGUAGE sql AS 'SELECT 1'",
        "SELECT pg_catalog.lo_from_bytea(0, '\\x00')",
        "SELECT pg_catalog.lo_create(0)",
        "SELECT pg_catalog.lo_creat(-1)",
        "SELECT pg_catalog.lo_import('/etc/hostname')",
    };
    for (const char* stage : {"before logon", "after logon", "after the gate"}) {
        if (std::string(stage) == "after logon")
            session.execute(R"(SELECT "KAVRO_SERVER"."LOGON"())");
        if (std::string(stage) == "after the gate") {
            EXPECT_EQ(answer(session, rolePasswordCheck(), {kRolePassword}), "rows: ;");
        }
        for (const std::string& sql : creations)
            EXPECT_PRED2(refused, answer(session, sql), "permission denied")
                << stage << ": " << sql;
    }
    EXPECT_EQ(
        answer(session, R"(INSERT INTO pg_temp."CLAUSULA_IN" ("CHAVE") VALUES (1) RETURNING 1)"),
        "rows: 1;");
    EXPECT_EQ(answer(admin(), "SELECT pg_catalog.count(*) FROM pg_catalog.pg_largeobject_metadata"),
              "rows: 0;");
}

} // namespace
} // namespace r10::postgres::test
