// The embedded driver on a real plant database: logon through the server session, the
// translator, the role gate and the type-mapping rules together.

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/PlantDatabase.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace r10::db {
namespace {

// The same three values are typed again in connect() and in the tests, so a change here has to be
// made there too.
const plantdb::Credentials credentials{"qualidade", "senha-do-teste", "papel-do-teste"};

// googletest builds a new fixture for each test, so a test starts from its own plant file with two
// lots and cannot see rows or sessions left by another.
class PlantServerDriverTest : public testing::Test {
protected:
    // Member initialisers run before this body, so path is already set. DATA holds days counted
    // from 30/12/1899: 45292 is 01/01/2024 and 45293 is 02/01/2024.
    PlantServerDriverTest() {
        const plantdb::PlantDatabase plant = plantdb::PlantDatabase::create(path, credentials);
        plant.execute("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA) "
                      "VALUES (10, 1234, 45292), (11, 7, 45293)");
    }

    // Hands back a configured but still closed connection. Tests can therefore change the password
    // or the file first, then call open() or let their first query start the session.
    std::unique_ptr<Connection> connect(const QString& rolePassword = "papel-do-teste") {
        auto c = std::make_unique<Connection>(sqlite::createEmbeddedDriver());
        c->setDatabase("sqlite:" + QString::fromStdString(path));
        c->setUserName("QUALIDADE");
        c->setPassword("senha-do-teste");
        // Runs after logon, when connect() has already returned, hence the capture of rolePassword
        // by value. The role comes from here alone: a connection built without this hook is
        // refused the plant tables.
        c->setAfterConnect([rolePassword](Connection& session) {
            Query(session, {"SET ROLE KAVRO_USER IDENTIFIED BY \"" + rolePassword + "\""}).exec();
            Query(session, {"BEGIN KAVRO.SET_NLS_PARAMETERS; END;"}).exec();
        });
        return c;
    }

    // Returns 0 when the action raises no DbError, so a comparison with a server number also fails
    // if nothing was refused. Exceptions of other types pass through to googletest.
    static int codeOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const DbError& e) {
            return e.nativeCode();
        }
        return 0;
    }

    // Must stay declared before path, whose initialiser calls dir.file().
    r10::test::TempDir dir;
    std::string path = dir.file("plant.db").toStdString();
};

TEST_F(PlantServerDriverTest, PlantColumnsArriveInTheirMappedTypes) {
    const auto connection = connect();
    Query query(*connection, {"SELECT L.SEQUENCIA, L.DATA, L.ID_LOTE_ABATE",
                              "  FROM KAVRO_PEC.LOTE_ABATE L", " WHERE L.SEQUENCIA = :Seq"});
    // Bound as SEQ although the statement writes :Seq, since parameter names match whatever their
    // case.
    query.bindInt("SEQ", 1234);
    const ResultSet r = query.open();
    // ASSERT rather than EXPECT, because the lines below index the three fields.
    ASSERT_EQ(r.fields.size(), 3u);
    EXPECT_EQ(r.fields[0].type, FieldType::Int16);
    EXPECT_EQ(r.fields[1].type, FieldType::DateTime);
    EXPECT_EQ(r.fields[2].type, FieldType::Float64);
    EXPECT_EQ(r.rows.at(0), (Row{Value::int16(1234), Value::dateTime(45292), Value::float64(10)}));

    // The catalog tells the translator which columns are dates, so the session's date
    // format works against them.
    const ResultSet byDate =
        Query(*connection,
              {"SELECT COUNT(*) N FROM KAVRO_PEC.LOTE_ABATE WHERE DATA = '02/01/2024'"})
            .open();
    // Read day first, '02/01/2024' is day 45293, the second lot, so one row matches. Read month
    // first it would be 1 February and match none.
    EXPECT_EQ(byDate.rows.at(0)[0].toDouble(), 1.0);

    const ResultSet clock = Query(*connection, {"SELECT SYSDATE \"Data\" FROM DUAL"}).open();
    EXPECT_EQ(clock.fields.at(0).name, "Data");
    EXPECT_EQ(clock.fields.at(0).type, FieldType::DateTime);
}

TEST_F(PlantServerDriverTest, WithoutTheRolePlantTablesAreRefused) {
    // Built by hand because connect() would enable the role. The path has no "sqlite:" prefix and
    // the user name is in lower case; getting 1031 instead of 12154 or 1017 shows that both were
    // accepted and only the privilege is lacking.
    Connection connection(sqlite::createEmbeddedDriver());
    connection.setDatabase(QString::fromStdString(path));
    connection.setUserName("qualidade");
    connection.setPassword("senha-do-teste");
    EXPECT_EQ(codeOf([&] { Query(connection, {"SELECT * FROM KAVRO_PEC.LOTE_ABATE"}).open(); }),
              1031);
}

TEST_F(PlantServerDriverTest, LogonAndRoleFailuresCarryTheServersErrors) {
    const auto wrongRole = connect("outra-senha");
    EXPECT_EQ(codeOf([&] { wrongRole->open(); }), 1979);
    EXPECT_TRUE(wrongRole->isOpen()); // the set-up failed, the session stays

    // Here the logon itself is refused, so unlike the role failure above no session is left open.
    const auto wrongUser = connect();
    wrongUser->setPassword("errada");
    EXPECT_EQ(codeOf([&] { wrongUser->open(); }), 1017);
    EXPECT_FALSE(wrongUser->isOpen());

    const auto missing = connect();
    missing->setDatabase(dir.file("nenhum.db"));
    EXPECT_EQ(codeOf([&] { missing->open(); }), 12154);
    // Opening a missing plant must not leave a new, empty file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file("nenhum.db")));
}

TEST_F(PlantServerDriverTest, InListRowsStayInTheirSession) {
    const auto first = connect();
    const auto second = connect();
    // The repeated 5 is deliberate: duplicates are kept, so the counts below expect 3 rows, not 2.
    for (const qint32 lot : {3, 5, 5}) {
        Query insert(*first, {"INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ",
                              "VALUES ( :CHAVE , :DADOS )"});
        insert.bindInt("CHAVE", 4);
        insert.bind("DADOS", Value::int32(lot));
        insert.exec();
    }
    const QStringList count = {"SELECT COUNT(*) N FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4"};
    EXPECT_EQ(Query(*first, count).open().rows.at(0)[0].toDouble(), 3.0);
    // Both sessions use the same file, yet rows in this table are visible only to the session that
    // inserted them.
    EXPECT_EQ(Query(*second, count).open().rows.at(0)[0].toDouble(), 0.0);

    // The dialect allows DELETE without FROM. exec() returns the number of rows removed,
    // duplicates included.
    Query clear(*first, {"DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave"});
    clear.bindInt("Chave", 4);
    EXPECT_EQ(clear.exec(), 3);
}

// What `r10 sql` and the module see when the server refuses a statement: the server's error
// number and words, whichever part of the server refused it.
TEST_F(PlantServerDriverTest, RefusedStatementsCarryTheServersErrors) {
    const auto connection = connect();
    struct Refusal {
        QString sql;
        int code;
        const char* words;
    };
    // The first three show that the role lets a session read the table but not write it. The
    // fourth would count to a billion and is stopped by the call limit. In the last, the text
    // grows 2, 5, 11, 23 and so on, or 3 * 2^(n-1) - 1 characters: row 21 has 3145727 and still
    // fits, row 22 would need 6291455 and passes the limit.
    const Refusal refusals[] = {
        {"DELETE FROM KAVRO_PEC.LOTE_ABATE", 1031, "insufficient privileges"},
        {"UPDATE KAVRO_PEC.LOTE_ABATE SET SEQUENCIA = 1", 1031, "insufficient privileges"},
        {"INSERT INTO KAVRO_PEC.LOTE_ABATE (ID_LOTE_ABATE) VALUES (99)", 1031,
         "insufficient privileges"},
        {"WITH r (n) AS (SELECT 1 FROM DUAL UNION ALL SELECT n + 1 FROM r "
         "WHERE n < 1000000000) SELECT COUNT(*) FROM r",
         2393, "exceeded call limit"},
        {"WITH r (n, s) AS (SELECT 1, 'ab' FROM DUAL UNION ALL SELECT n + 1, s || s || 'c' "
         "FROM r WHERE n < 64) SELECT MAX(LENGTH(s)) FROM r",
         1489, "at most 4194304 bytes"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.sql.toStdString());
        try {
            Query(*connection, {refusal.sql}).open();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.nativeCode(), refusal.code) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(refusal.words)))
                << e.what();
        }
    }
    // One connection ran all the refused statements. It must still answer afterwards, and a count
    // of 2 shows that neither the DELETE nor the INSERT took effect.
    EXPECT_EQ(Query(*connection, {"SELECT COUNT(*) N FROM KAVRO_PEC.LOTE_ABATE"})
                  .open()
                  .rows.at(0)[0]
                  .toDouble(),
              2.0);
}

TEST_F(PlantServerDriverTest, AWriterHoldingTheFileGivesTheBusyError) {
    const auto connection = connect();
    // Opened before the lock is taken, so that it is the query, not the logon, that meets it.
    connection->open();
    const plantdb::PlantDatabase other = plantdb::PlantDatabase::open(path);
    // An exclusive transaction keeps readers out as well; BEGIN IMMEDIATE would still let them in.
    other.execute("BEGIN EXCLUSIVE");
    try {
        Query(*connection, {"SELECT COUNT(*) N FROM KAVRO_PEC.LOTE_ABATE"}).open();
        ADD_FAILURE() << "read through an exclusive lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.nativeCode(), 54) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("the database is busy")) << e.what();
    }
    other.execute("COMMIT");
}

} // namespace
} // namespace r10::db
