/*
 * Runs the embedded driver from Connection and Query down to a real SQLite file in a temporary
 * directory. The driver is handed two functions: one opens the file through a HandMadeLink, the
 * other translates statements, here by passing them through. Tests steer a translation by filling
 * translator.special before they run the statement, and read translator.calls and
 * translator.catalog afterwards to see what the driver asked for. Most tests open nothing
 * themselves, since running a statement opens the connection on demand; a file that has to be
 * changed or damaged is therefore changed before the first statement.
 */
#include "db/sqlite/EmbeddedDriver.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/HandMadeServer.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace r10::db {
namespace {

using test::HandMadeLink;
using test::PassThroughTranslator;

// Each column of LOTE_ABATE declares a different kind of server type, and row 2 supplies the NULLs
// and an integer 10 in a two-decimal column. SEGREDO exists to be refused by the authoriser in
// HandMadeLink. The blob x'424d' is the two bytes "BM".
const char* const plantSchema = R"(
CREATE TABLE LOTE_ABATE (ID_LOTE_ABATE NUMBER(10), SEQUENCIA NUMBER(4,0), PESO NUMBER(10,2),
                         DATA_ABATE DATE, NOME VARCHAR2(40), ATIVO NUMBER(1), CODIGO NUMBER(8),
                         TOTAL NUMBER, LOGO BLOB);
INSERT INTO LOTE_ABATE VALUES (1, 1234, 250.5, 45292.25, 'Fazenda Boa Vista', 1, 99999, 3, x'424d');
INSERT INTO LOTE_ABATE VALUES (2, 7, 10, 45293, NULL, 0, NULL, 2.5, NULL);
CREATE TABLE ORA_SCHEMAS (NAME VARCHAR2(30));
INSERT INTO ORA_SCHEMAS VALUES ('KAVRO'), ('KAVRO_PEC');
CREATE TABLE SEGREDO (X NUMBER);
)";

class EmbeddedDriverTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so path and connection are ready. Naming the
    // database does not yet read the catalog, which lets a test rewrite the file before its first
    // statement.
    EmbeddedDriverTest() {
        test::writeSqliteFile(path, plantSchema);
        connection.setDatabase(path);
    }

    std::unique_ptr<Connection> newConnection() {
        // The link factory ignores the second and third arguments and uses the file name alone.
        // translator.function() captures a pointer to the fixture's translator, so a connection
        // made here must not outlive the fixture, and two connections share one call counter and
        // one recorded catalog.
        auto driver = std::make_unique<sqlite::EmbeddedDriver>(
            [](const std::string& file, const std::string&, const std::string&) {
                return std::make_unique<HandMadeLink>(file);
            },
            translator.function());
        return std::make_unique<Connection>(std::move(driver));
    }

    ResultSet select(const QString& sql) { return Query(connection, {sql}).open(); }

    // Gives the caller the error to inspect. A statement that succeeds is recorded as a test
    // failure, and the empty DbError lets the caller's remaining expectations run on.
    DbError errorOf(const QString& sql) {
        try {
            select(sql);
        } catch (const DbError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << sql.toStdString();
        return DbError("");
    }

    // The order of these members matters: path needs dir, newConnection() uses translator, and
    // connection refers to the object in owned. Destruction runs backwards, so the session is
    // closed before the translator and the directory go.
    r10::test::TempDir dir;
    QString path = dir.file("plant.db");
    PassThroughTranslator translator;
    std::unique_ptr<Connection> owned = newConnection();
    Connection& connection = *owned;
};

TEST_F(EmbeddedDriverTest, DeclaredServerTypesFollowTheMappingRules) {
    const ResultSet r = select("SELECT * FROM LOTE_ABATE ORDER BY ID_LOTE_ABATE");
    // Whole numbers take the smallest integer type that holds their digits: 1 digit gives Int8, 4
    // give Int16, 8 give Int32. Ten digits can exceed 2147483647, so NUMBER(10) becomes a double,
    // as do columns with decimals and a NUMBER without precision.
    const std::vector<std::pair<QString, FieldType>> expected = {
        {"ID_LOTE_ABATE", FieldType::Float64},
        {"SEQUENCIA", FieldType::Int16},
        {"PESO", FieldType::Float64},
        {"DATA_ABATE", FieldType::DateTime},
        {"NOME", FieldType::WideText},
        {"ATIVO", FieldType::Int8},
        {"CODIGO", FieldType::Int32},
        {"TOTAL", FieldType::Float64},
        {"LOGO", FieldType::Bytes}};
    // The loop indexes r.fields by the expected list, so a wrong count has to stop the test here.
    ASSERT_EQ(r.fields.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(r.fields[i].name, expected[i].first);
        EXPECT_EQ(r.fields[i].type, expected[i].second);
    }
    EXPECT_EQ(r.fields[4].size, 40);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0],
              (Row{Value::float64(1), Value::int16(1234), Value::float64(250.5),
                   Value::dateTime(45292.25), Value::text("Fazenda Boa Vista"), Value::int8(1),
                   Value::int32(99999), Value::float64(3), Value::bytes("BM")}));
    // PESO 10 is stored as an integer by the engine and still arrives as a double.
    EXPECT_EQ(r.rows[1][2], Value::float64(10));
    EXPECT_EQ(r.rows[1][4], Value::null());
    EXPECT_EQ(r.rows[1][8], Value::null());
}

TEST_F(EmbeddedDriverTest, DeclaredTypesSurviveSubqueriesAndExpressionsAreTypedByValue) {
    // Columns computed by an expression have no declared type. 45292.5 is a plain number to the
    // engine, and the Date hint in the same position is what makes it a DateTime. NULL offers
    // neither type nor value and falls back to text.
    sqlite::Translation withHint;
    withHint.sql = "SELECT 45292.5 AS D, SEQUENCIA + 1 AS S, 'x' AS T, NULL AS N FROM LOTE_ABATE";
    withHint.columnHints = {sqlite::ColumnHint::Date, sqlite::ColumnHint::None,
                            sqlite::ColumnHint::None, sqlite::ColumnHint::None};
    translator.special["SERVER DIALECT"] = withHint;
    const ResultSet r = select("SERVER DIALECT");
    ASSERT_EQ(r.fields.size(), 4u);
    EXPECT_EQ(r.fields[0].type, FieldType::DateTime);
    EXPECT_EQ(r.fields[1].type, FieldType::Float64); // a numeric expression keeps "number"
    EXPECT_EQ(r.fields[2].type, FieldType::WideText);
    EXPECT_EQ(r.fields[3].type, FieldType::WideText);
    EXPECT_EQ(r.rows.at(0)[0], Value::dateTime(45292.5));
    EXPECT_EQ(r.rows.at(0)[1], Value::float64(1235));

    // SQLite reports the declared type of a column through a subquery, so Int16 and DateTime must
    // survive the nesting. SEQUENCIA 7 sorts before 1234, which puts the second lot first.
    const ResultSet nested =
        select("SELECT * FROM (SELECT SEQUENCIA, DATA_ABATE FROM LOTE_ABATE) T ORDER BY SEQUENCIA");
    EXPECT_EQ(nested.fields[0].type, FieldType::Int16);
    EXPECT_EQ(nested.fields[1].type, FieldType::DateTime);
    EXPECT_EQ(nested.rows.at(0)[0], Value::int16(7));
}

// A text repeated down a column arrives once and is shared by the rows that repeat it; a changed
// text, a number or a NULL between them is read as it is.
TEST_F(EmbeddedDriverTest, TextsRepeatedDownAColumnShareOneCopy) {
    // SQLite names the columns of a VALUES list column1 and column2. Column C repeats texts on
    // neighbouring rows and returns to the first one at the end; column V puts a number and a NULL
    // between two equal texts, so a stale copy would show.
    const ResultSet r = select("SELECT column1 AS C, column2 AS V FROM (VALUES ('Câmara 1', 'x'), "
                               "('Câmara 1', 2), ('Câmara 2', NULL), ('Câmara 2', 'x'), "
                               "('Câmara 1', 'x'))");
    ASSERT_EQ(r.rows.size(), 5u);
    const QStringList chambers = {"Câmara 1", "Câmara 1", "Câmara 2", "Câmara 2", "Câmara 1"};
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        EXPECT_EQ(r.rows[i][0].toString(), chambers[qsizetype(i)]) << i;
    // isSharedWith compares the underlying string data and not the characters, so it tells one
    // shared copy from two equal ones.
    EXPECT_TRUE(r.rows[0][0].toString().isSharedWith(r.rows[1][0].toString()));
    EXPECT_TRUE(r.rows[2][0].toString().isSharedWith(r.rows[3][0].toString()));
    EXPECT_FALSE(r.rows[1][0].toString().isSharedWith(r.rows[2][0].toString()));
    EXPECT_EQ(r.rows[1][1].toString(), "2");
    EXPECT_TRUE(r.rows[2][1].isNull());
    EXPECT_EQ(r.rows[3][1], Value::text("x"));
}

TEST_F(EmbeddedDriverTest, TheCatalogListsTablesSchemasAndDateColumns) {
    // The catalog reaches the translator along with a statement, so one has to run before it can
    // be looked at. SESSAO and its DATA column come from the temporary table HandMadeLink creates,
    // which shows that the temporary schema is read too.
    select("SELECT 1");
    const sqlite::Catalog& c = translator.catalog;
    for (const char* table : {"LOTE_ABATE", "ORA_SCHEMAS", "SEGREDO", "SESSAO"})
        EXPECT_TRUE(c.tables.contains(table)) << table;
    EXPECT_EQ(c.schemas, (std::set<std::string>{"KAVRO", "KAVRO_PEC"}));
    EXPECT_EQ(c.dateColumns, (std::set<std::string>{"DATA", "DATA_ABATE"}));
}

TEST_F(EmbeddedDriverTest, WithoutTheSchemaTableThePlantSchemasAreAssumed) {
    // This runs on the existing file before the first statement, so the catalog read finds no
    // ORA_SCHEMAS and the driver has to use its built-in list.
    test::writeSqliteFile(path, "DROP TABLE ORA_SCHEMAS");
    select("SELECT 1");
    EXPECT_EQ(translator.catalog.schemas,
              (std::set<std::string>{"KAVRO", "KAVRO_FIS", "KAVRO_MAT", "KAVRO_PCP", "KAVRO_PEC",
                                     "KAVRO_VEN"}));
}

TEST_F(EmbeddedDriverTest, NamedParametersBindWhateverTheirCase) {
    // The value bound as Seq must reach both :seq and :SEQ, while ':seq' inside quotes stays text.
    // :Outro is left unbound and counts as NULL, so its IS NULL gives 1.
    Query query(connection, {"SELECT ID_LOTE_ABATE, ':seq' AS LITERAL, :Outro IS NULL AS UNBOUND",
                             "  FROM LOTE_ABATE WHERE SEQUENCIA = :seq OR CODIGO = :SEQ"});
    query.bindInt("Seq", 7);
    const ResultSet r = query.open();
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], Value::float64(2));
    EXPECT_EQ(r.rows[0][1], Value::text(":seq"));
    EXPECT_EQ(r.rows[0][2], Value::float64(1));

    Query typed(connection, {"SELECT :D AS D, :T AS T, :B AS B"});
    typed.bindDate("D", 45292.25);
    typed.bindText("T", "Não Conforme");
    // The length 2 is given because the first byte is zero, at which a C string would end. The
    // same two bytes must come back.
    typed.bind("B", Value::bytes(QByteArray("\0x", 2)));
    const ResultSet t = typed.open();
    EXPECT_EQ(t.rows.at(0)[0].toDouble(), 45292.25);
    EXPECT_EQ(t.rows.at(0)[1], Value::text("Não Conforme"));
    EXPECT_EQ(t.rows.at(0)[2], Value::bytes(QByteArray("\0x", 2)));

    Query refused(connection, {"SELECT :A"});
    refused.bind("A", Value::arrayTag());
    EXPECT_THROW(refused.open(), DbError);
}

TEST_F(EmbeddedDriverTest, EngineErrorsSpeakTheServersLanguage) {
    const DbError missing = errorOf("SELECT * FROM NAO_EXISTE");
    EXPECT_EQ(missing.message(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(missing.nativeCode(), 942);

    const DbError denied = errorOf("SELECT X FROM SEGREDO");
    EXPECT_EQ(denied.message(), "ORA-01031: insufficient privileges");
    EXPECT_EQ(denied.nativeCode(), 1031);

    // The number 20001 has to be taken from the message text, because the failing SQL function
    // supplies no separate code.
    const DbError server = errorOf("SELECT ORA_FAIL()");
    EXPECT_EQ(server.message(), "ORA-20001: falha no servidor");
    EXPECT_EQ(server.nativeCode(), 20001);

    EXPECT_EQ(errorOf("SELECT NADA FROM LOTE_ABATE").nativeCode(), 904);

    const DbError translation = errorOf("SELECT NOT UNDERSTOOD");
    EXPECT_EQ(translation.message(), "unsupported construct: NOT UNDERSTOOD");

    // The engine quotes the text near a syntax error; none of it may reach the message.
    const DbError syntax = errorOf("SELEC 'senha-secreta' FROM DUAL");
    EXPECT_EQ(syntax.message(), "ORA-00900: invalid SQL statement");

    // The session survives its errors.
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(select("SELECT COUNT(*) AS N FROM LOTE_ABATE").rows.at(0)[0], Value::float64(2));
}

TEST_F(EmbeddedDriverTest, TranslationsAreCachedUnlessTheyHoldASecret) {
    // The same text twice costs one translation. The two runs of the uncacheable statement below
    // add one each, giving 1 + 2 = 3 calls.
    select("SELECT 1 AS X");
    select("SELECT 1 AS X");
    EXPECT_EQ(translator.calls, 1);

    sqlite::Translation secret;
    secret.sql = "SELECT 'ok' AS R";
    secret.cacheable = false;
    translator.special["SET ROLE KAVRO_USER IDENTIFIED BY \"x\""] = secret;
    select("SET ROLE KAVRO_USER IDENTIFIED BY \"x\"");
    select("SET ROLE KAVRO_USER IDENTIFIED BY \"x\"");
    EXPECT_EQ(translator.calls, 3);
}

TEST_F(EmbeddedDriverTest, ABlockOfSeveralStatementsRunsInOrder) {
    sqlite::Translation block;
    block.sql = "UPDATE LOTE_ABATE SET ATIVO = 5 WHERE ID_LOTE_ABATE = 2; "
                "SELECT ATIVO FROM LOTE_ABATE WHERE ID_LOTE_ABATE = 2; ";
    translator.special["BEGIN X; END;"] = block;
    // The result combines both statements: the rows come from the SELECT, which already sees ATIVO
    // = 5, and the affected count of 1 comes from the UPDATE before it.
    const ResultSet r = select("BEGIN X; END;");
    EXPECT_EQ(r.rows.at(0)[0], Value::int8(5));
    EXPECT_EQ(r.rowsAffected, 1);
}

TEST_F(EmbeddedDriverTest, EveryStatementCommitsOnItsOwn) {
    EXPECT_EQ(Query(connection, {"DELETE FROM LOTE_ABATE WHERE ID_LOTE_ABATE = 2"}).exec(), 1);
    // A second session sees committed changes alone, so a count of 1 proves the DELETE was
    // committed without an explicit commit. The sqlite: prefix leads to the same file as the bare
    // path.
    const auto other = newConnection();
    other->setDatabase("sqlite:" + path);
    const ResultSet seen = Query(*other, {"SELECT COUNT(*) AS N FROM LOTE_ABATE"}).open();
    EXPECT_EQ(seen.rows.at(0)[0], Value::float64(1));
}

TEST_F(EmbeddedDriverTest, AMissingFileIsReportedAndNeverCreated) {
    for (const QString& name :
         {dir.file("absent.db"), "sqlite:" + dir.file("absent.db"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        connection.setDatabase(name);
        try {
            connection.open();
            FAIL() << "opened a missing database";
        } catch (const DbError& e) {
            // HandMadeLink reports 1034 for a file it cannot open, so 12154 shows that the driver
            // itself handles a name that leads to no file.
            EXPECT_EQ(e.nativeCode(), 12154);
        }
        EXPECT_FALSE(connection.isOpen());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("absent.db")));
}

TEST_F(EmbeddedDriverTest, AFileThatIsNoDatabaseFailsWithoutCrashing) {
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // SQLite does not read a file's header until a statement needs it, so opening these bytes can
    // succeed at first. The failure has to come from a read made while the connection is being
    // opened.
    garbage.write(QByteArray(8192, '\x5a'));
    garbage.close();
    EXPECT_THROW(connection.open(), DbError);
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(EmbeddedDriverTest, DamagedPagesFailTheStatementThatReadsThem) {
    test::writeSqliteFile(path, R"(
        CREATE TABLE GRANDE (ID NUMBER(10), TEXTO VARCHAR2(200));
        WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000)
        INSERT INTO GRANDE SELECT I, printf('%0200d', I) FROM N;)");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 40 * 4096);
    // 2000 rows of 200 characters fill about 100 pages of 4096 bytes. Overwriting pages 21 to 28
    // leaves page 1 with the schema intact, so the connection opens and the damage is met by the
    // SUM below, which must read the whole table.
    file.seek(20 * 4096);
    file.write(QByteArray(8 * 4096, '\xff'));
    file.close();
    connection.open();
    const DbError damaged = errorOf("SELECT SUM(LENGTH(TEXTO)) AS N FROM GRANDE");
    EXPECT_FALSE(damaged.message().isEmpty());
}

} // namespace
} // namespace r10::db
