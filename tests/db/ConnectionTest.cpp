/*
 * Exercises Connection and Query against a FakeServer that counts logons and logoffs and records
 * each executed statement with its parameters. A test acts on the connection or a query, then
 * reads the server's records; the FakeDriver inside the connection and the test share the server
 * object, so faults such as a dead session or a refused logon are set on it directly. The first
 * half covers when a session opens, closes or is replaced and when the after-connect hook runs.
 * The second half covers how parameter names are found in the SQL text, what values travel, and
 * how results come back.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FakeDriver.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace r10::db {
namespace {

using test::FakeDriver;
using test::FakeServer;

// Tests compare this text with the server's record verbatim, so it marks where the set-up ran
// relative to other statements.
const QString setupStatement = "BEGIN KAVRO.SET_NLS_PARAMETERS; END;";

// Gives each test a closed connection with logon values stored and a hook that stands for the
// session set-up. Nothing is logged on until the test opens the connection or runs a statement.
class ConnectionTest : public testing::Test {
protected:
    ConnectionTest() : connection(std::make_unique<FakeDriver>(server)) {
        connection.setDatabase("plant.db");
        connection.setUserName("OPERADOR");
        connection.setPassword("segredo");
        // The hook runs its statement through the connection that is just opening. That must use
        // the new session and not start another opening, which the tests see as one logon and one
        // hook run per opening. It captures this, so it depends on the fixture outliving the
        // connection's use.
        connection.setAfterConnect([this](Connection& c) {
            ++hookRuns;
            // The statement goes out before the optional throw, so a failing set-up has still
            // reached the server.
            Query(c, {setupStatement}).exec();
            if (hookError)
                throw *hookError;
        });
    }

    // Declared before connection because members are initialised in declaration order and the
    // constructor hands this pointer to the driver.
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection connection;
    int hookRuns = 0;
    // Empty means the set-up succeeds. A stored error is thrown at every opening until a test
    // resets it.
    std::optional<DbError> hookError;
};

// The second open finds a session and must change nothing: one logon, one hook run and one
// recorded statement, not two.
TEST_F(ConnectionTest, OpenLogsOnWithTheStoredValuesAndRunsTheSetUpOnce) {
    connection.open();
    connection.open();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(server->logons, 1);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(server->database, "plant.db");
    EXPECT_EQ(server->user, "OPERADOR");
    EXPECT_EQ(server->password, "segredo");
    EXPECT_EQ(server->statements(), std::vector<QString>{setupStatement});
}

TEST_F(ConnectionTest, AStatementOpensAClosedConnectionAndTheSetUpRunsFirst) {
    ASSERT_FALSE(connection.isOpen());
    // The two lines of the query reach the server as one text joined by a line feed, after the
    // set-up statement.
    Query(connection, {"SELECT SYSDATE \"Data\"", "FROM DUAL"}).open();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(server->logons, 1);
    EXPECT_EQ(server->statements(),
              (std::vector<QString>{setupStatement, "SELECT SYSDATE \"Data\"\nFROM DUAL"}));

    // An explicit close outside a run is not final: the next statement logs on again, and the
    // set-up is repeated because a new session starts without it. Hence two logons and two hook
    // runs.
    connection.close();
    EXPECT_EQ(server->logoffs, 1);
    Query(connection, {"SELECT 1 FROM DUAL"}).exec();
    EXPECT_EQ(server->logons, 2);
    EXPECT_EQ(hookRuns, 2);
}

// Between requests a lost session is replaced at the next statement; within a run it never
// is: the lost statement and every later one of the run fail with ORA-03113 (a new session
// would lack what the run wrote), and the next run logs on again at its start.
TEST_F(ConnectionTest, ARunKeepsItsSessionOrFailsToItsEnd) {
    // Turns the outcome into a number: 0 when the statement ran, otherwise the native code of the
    // DbError, whose text must also start with the matching ORA prefix.
    auto statementError = [this](const char* sql) -> int {
        try {
            Query(connection, {sql}).exec();
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("ORA-03113")) << e.what();
            return e.nativeCode();
        }
        return 0;
    };
    connection.open();
    // Simulates a session lost on the server while the connection still counts as open. The test
    // does not set the flag back, yet the statement succeeds after the second logon.
    server->sessionAlive = false;
    EXPECT_EQ(statementError("SELECT 1 FROM DUAL"), 0) << "outside a run: logs on again";
    EXPECT_EQ(server->logons, 2);

    {
        // The run lasts as long as this object, so the braces mark its beginning and end. The
        // session is alive here, so no new logon happens and the count stays at 2.
        const Connection::Run run(connection);
        EXPECT_TRUE(connection.inRun());
        // A successful write comes first, because it is what a silently replaced session would
        // lose.
        EXPECT_EQ(statementError("INSERT INTO CLAUSULA_IN VALUES (2, 1)"), 0);
        server->sessionAlive = false;
        EXPECT_EQ(statementError("SELECT 2 FROM DUAL"), 3113);
        EXPECT_EQ(statementError("SELECT 3 FROM DUAL"), 3113) << "the run fails to its end";
        // Closing must not become a way round the rule: a statement after it would normally log on
        // again, but here it still reports 3113.
        connection.close();
        EXPECT_EQ(statementError("SELECT 4 FROM DUAL"), 3113) << "closed within a run";
        EXPECT_EQ(server->logons, 2) << "no new session in the middle of a run";
    }
    EXPECT_FALSE(connection.inRun());
    {
        // The logon count is checked before any statement, which shows that the run's constructor
        // replaces the lost session, not its first statement.
        const Connection::Run next(connection);
        EXPECT_EQ(server->logons, 3) << "the next run starts with a new session";
        EXPECT_EQ(statementError("SELECT 5 FROM DUAL"), 0);
    }
    // Counts the exact text among all statements of all sessions. Zero means the statement that
    // met the loss was not repeated after the third logon.
    const auto texts = server->statements();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("SELECT 2 FROM DUAL")), 0)
        << "nothing of a lost run reaches a new session";
}

// A set-up error and a logon error differ: here the logon has succeeded, so the caller gets the
// hook's error with code and message intact while the session stays usable.
TEST_F(ConnectionTest, AFailingSetUpLeavesTheConnectionOpenAndReachesTheOpener) {
    hookError = DbError("ORA-01979: missing or invalid password for role 'KAVRO_USER'", 1979);
    try {
        connection.open();
        FAIL() << "the set-up error was swallowed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.nativeCode(), 1979);
        EXPECT_TRUE(e.message().startsWith("ORA-01979"));
    }
    EXPECT_TRUE(connection.isOpen());

    // The open session serves the next statement without a new logon or set-up.
    Query(connection, {"SELECT 1 FROM DUAL"}).exec();
    EXPECT_EQ(server->logons, 1);
    EXPECT_EQ(hookRuns, 1);

    // The set-up runs again at the next opening.
    hookError.reset();
    connection.close();
    connection.open();
    EXPECT_EQ(hookRuns, 2);
}

// The refused logon throws from an explicit open and again from a statement that tries to open by
// itself. The empty record also proves that the set-up statement was not sent.
TEST_F(ConnectionTest, AFailedLogonStaysClosedAndSkipsTheSetUp) {
    server->logonError = DbError("ORA-01017: invalid username/password; logon denied", 1017);
    EXPECT_THROW(connection.open(), DbError);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(hookRuns, 0);
    try {
        Query(connection, {"SELECT 1 FROM DUAL"}).open();
        FAIL() << "a statement ran without a session";
    } catch (const DbError& e) {
        EXPECT_EQ(e.nativeCode(), 1017);
    }
    EXPECT_TRUE(server->executed.empty());
}

// Two of the setters store the value already present and one stores a new user name; all must
// close the session.
TEST_F(ConnectionTest, StoringLogonValuesClosesTheConnectionEvenWhenUnchanged) {
    const std::function<void(Connection&)> setters[] = {
        [](Connection& c) { c.setDatabase("plant.db"); },
        [](Connection& c) { c.setUserName("OUTRO"); },
        [](Connection& c) { c.setPassword("segredo"); },
    };
    // Each round opens and closes once, so the count reaches 3 for logons and logoffs alike. The
    // final statement opens a fourth session, which makes four hook runs.
    int expectedLogons = 0;
    for (const auto& store : setters) {
        connection.open();
        ++expectedLogons;
        store(connection);
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(server->logoffs, expectedLogons);
    }
    Query(connection, {"SELECT 1 FROM DUAL"}).exec();
    EXPECT_EQ(server->user, "OUTRO");
    EXPECT_EQ(hookRuns, expectedLogons + 1);
}

// Parameters live in the Connection itself, so a null driver is enough here. A missing name reads
// as an empty string, which is why hasParameter is needed to tell whether it is stored.
TEST(ConnectionParameters, NamesIgnoreCaseAndAnEmptyValueRemoves) {
    Connection connection(nullptr);
    EXPECT_EQ(connection.parameter("DEFAULT COMPANY"), "");
    connection.setParameter("DEFAULT COMPANY", "12");
    EXPECT_EQ(connection.parameter("default company"), "12");
    // Another spelling of the name overwrites the value and adds no second entry. The spaces
    // around 7 must survive, since values are kept untrimmed.
    connection.setParameter("Default Company", " 7 ");
    EXPECT_EQ(connection.parameter("DEFAULT COMPANY"), " 7 ");
    EXPECT_EQ(connection.parameterNames(), QStringList{"DEFAULT COMPANY"});
    connection.setParameter("default COMPANY", "");
    EXPECT_FALSE(connection.hasParameter("DEFAULT COMPANY"));
    EXPECT_TRUE(connection.parameterNames().isEmpty());
}

// A null driver is accepted at construction and reported as a DbError at opening.
TEST(ConnectionWithoutDriver, RefusesToOpen) {
    Connection connection(nullptr);
    EXPECT_THROW(connection.open(), DbError);
    EXPECT_FALSE(connection.isOpen());
}

// No hook is installed here, so the server's record holds just the statements the test itself
// runs.
class QueryTest : public testing::Test {
protected:
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection connection{std::make_unique<FakeDriver>(server)};

    // Needs at least one executed statement, as back() on an empty vector is undefined. The
    // reference should not be kept across another execution, because the vector may grow and move
    // its elements.
    const std::vector<Parameter>& lastParameters() const {
        return server->executed.back().parameters;
    }
};

// Names are listed in upper case, without repeats, in order of first appearance. The text has
// three placeholders but two names, so two parameters travel and the one bound value serves both
// spellings.
TEST_F(QueryTest, OneValueServesEveryOccurrenceWhateverTheCase) {
    Query query(connection, {"SELECT * FROM T", " WHERE A = :Id_Camara", "   OR B = :ID_CAMARA",
                             "   AND C = :Situacao"});
    EXPECT_EQ(query.parameterNames(), (QStringList{"ID_CAMARA", "SITUACAO"}));
    query.bindFloat("id_camara", 17);
    query.exec();
    ASSERT_EQ(lastParameters().size(), 2u);
    EXPECT_EQ(lastParameters()[0].name, "ID_CAMARA");
    EXPECT_EQ(lastParameters()[0].value, Value::float64(17));
    // Unbound parameters travel as NULL.
    EXPECT_EQ(lastParameters()[1].name, "SITUACAO");
    EXPECT_EQ(lastParameters()[1].value, Value::null());
}

TEST_F(QueryTest, TypedBindsKeepTheirKindsAndBindingsSurviveReruns) {
    Query query(connection, {"SELECT :I, :F, :D, :T, :V FROM DUAL"});
    query.bindInt("i", 4);
    query.bindFloat("f", 5.5);
    query.bindDate("d", QDate(2024, 1, 1));
    query.bindText("t", "UE");
    query.bind("v", Value::int16(3));
    query.exec();
    query.bindInt("I", 8); // rebinding replaces
    query.exec();
    ASSERT_EQ(server->executed.size(), 2u);
    // Order follows the names in the text: I, F, D, T, V. The date 1 January 2024 travels as the
    // day number 45292.
    const std::vector<Value> expected = {Value::int32(8), Value::float64(5.5),
                                         Value::dateTime(45292), Value::text("UE"),
                                         Value::int16(3)};
    ASSERT_EQ(lastParameters().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lastParameters()[i].value, expected[i]) << i;
    EXPECT_EQ(server->executed[0].parameters[0].value, Value::int32(4));
}

// A colon inside a quoted literal or after a comment mark is no placeholder. The bind itself
// throws, naming the parameter as the caller spelled it, and the connection is still closed at
// that point. The statement remains runnable, without parameters.
TEST_F(QueryTest, BindingANameTheTextDoesNotHoldFailsBeforeAnythingRuns) {
    Query query(connection, {"SELECT ':CHAVE' FROM DUAL -- :OUTRA"});
    try {
        query.bindInt("Chave", 1);
        FAIL() << "a name inside a literal was taken for a parameter";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("Chave"));
    }
    EXPECT_THROW(query.bindInt("OUTRA", 1), DbError);
    EXPECT_FALSE(connection.isOpen());
    query.exec();
    EXPECT_TRUE(lastParameters().empty());
}

// Names are taken from the current lines, not from those given at construction. After the first
// line is replaced, :A no longer occurs, so its earlier value must not travel and B is the sole
// parameter.
TEST_F(QueryTest, EditedLinesChangeTheParametersThatTravel) {
    Query query(connection, {"SELECT * FROM T WHERE A = :A"});
    query.bindInt("A", 1);
    query.sql().append("AND B = :B");
    query.bindInt("B", 2);
    query.sql().removeFirst();
    query.sql().prepend("SELECT * FROM T WHERE 1 = 1");
    query.exec();
    ASSERT_EQ(lastParameters().size(), 1u);
    EXPECT_EQ(lastParameters()[0].name, "B");
    // A new text, set whole, brings its own names.
    query.setSql({"SELECT :C FROM DUAL"});
    EXPECT_THROW(query.bindInt("B", 3), DbError);
    query.bindInt("C", 3);
    query.exec();
    ASSERT_EQ(lastParameters().size(), 1u);
    EXPECT_EQ(lastParameters()[0].name, "C");
}

// The declared column type decides the field type, not the kind of value the driver delivers.
// NUMBER(4,0) becomes Int16, so Float64 12 is stored as Int16 12; NUMBER(10,2) becomes Float64, so
// Int64 7 turns into 7.0.
TEST_F(QueryTest, ResultsPassTheTypeMappingRules) {
    server->answer = [](const QString&, const std::vector<Parameter>&) {
        DriverResult result;
        result.columns = {{"SEQUENCIA", {ServerType::Kind::Number, 4, 0, 0}},
                          {"VALOR", {ServerType::Kind::Number, 10, 2, 0}},
                          {"DATA_ABATE", {ServerType::Kind::Date, -1, -1, 0}}};
        result.rows = {{Value::float64(12), Value::int64(7), Value::float64(45292)}};
        return result;
    };
    const ResultSet result = Query(connection, {"SELECT * FROM T"}).open();
    ASSERT_EQ(result.fields.size(), 3u);
    EXPECT_EQ(result.fields[0].type, FieldType::Int16);
    EXPECT_EQ(result.fields[1].type, FieldType::Float64);
    EXPECT_EQ(result.fields[2].type, FieldType::DateTime);
    EXPECT_EQ(result.rows.at(0),
              (Row{Value::int16(12), Value::float64(7), Value::dateTime(45292)}));
}

// The fake ignores the statement and reports 3 rows, which exec must return unchanged.
TEST_F(QueryTest, ExecReportsTheRowsTheStatementChanged) {
    server->answer = [](const QString&, const std::vector<Parameter>&) {
        DriverResult result;
        result.rowsAffected = 3;
        return result;
    };
    EXPECT_EQ(Query(connection, {"DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave"}).exec(), 3);
}

} // namespace
} // namespace r10::db
