/*
 * Checks a ServerSession from logon to role, temporary rows and clock against real database files.
 * The logon tests go through logonErrorCode, which turns a ServerError into its number; the later
 * ones run SQL on the session's handle and look at the value or the SqlError. Sessions from
 * PlantFile::logon have no role yet, while those from moduleSession do, and the choice between
 * them decides what a test can show. Changes the session itself may not make, such as plant rows
 * and the clock offset, go through PlantFile::open.
 */
#include "plantdb/ServerSession.h"
#include "plantdb/DateText.h"
#include "plantdb/PlantTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>

namespace r10::plantdb::test {
namespace {

// Returns 0 when the logon succeeds; the session is then closed at once because its pointer is
// dropped. `message` is written only on a ServerError, and any other exception passes through and
// fails the test.
int logonErrorCode(const std::string& path, const std::string& user, const std::string& password,
                   std::string* message = nullptr) {
    try {
        ServerSession::logon(path, user, password);
    } catch (const ServerError& error) {
        if (message)
            *message = error.what();
        return error.code();
    }
    return 0;
}

TEST(ServerSessionLogon, RightCredentialsOpenASessionWithTheUserInUpperCase) {
    PlantFile plant;
    // The user was created as "qualidade": the case of the name does not matter at logon, and both
    // the session and ORA_USER() report it in upper case.
    auto session = ServerSession::logon(plant.path(), "Qualidade", kTestCredentials.password);
    ASSERT_NE(session->handle(), nullptr);
    EXPECT_EQ(session->user(), "QUALIDADE");
    EXPECT_EQ(scalar(session->handle(), "SELECT ORA_USER()"), "QUALIDADE");
    EXPECT_EQ(scalar(session->handle(), "SELECT DUMMY FROM DUAL"), "X");
}

TEST(ServerSessionLogon, WrongUserOrPasswordIsDeniedWithTheSameMessage) {
    PlantFile plant;
    std::string wrongUser;
    std::string wrongPassword;
    EXPECT_EQ(logonErrorCode(plant.path(), "estranho", kTestCredentials.password, &wrongUser),
              1017);
    // Differs from the right password only in its capital S, so passwords, unlike user names, are
    // compared with case.
    EXPECT_EQ(logonErrorCode(plant.path(), kTestCredentials.user, "Senha-do-teste", &wrongPassword),
              1017);
    EXPECT_EQ(wrongUser, "ORA-01017: invalid username/password; logon denied");
    // Equal texts keep the caller from learning whether the user exists.
    EXPECT_EQ(wrongPassword, wrongUser);
    EXPECT_EQ(logonErrorCode(plant.path(), kTestCredentials.user, ""), 1005);
}

TEST(ServerSessionLogon, MissingFileIsNotCreated) {
    r10::test::TempDir dir;
    const std::string path = dir.file("nowhere.db").toStdString();
    std::string message;
    EXPECT_EQ(logonErrorCode(path, "u", "p", &message), 12154);
    EXPECT_EQ(message, "ORA-12154: TNS:could not resolve the connect identifier specified");
    // SQLite creates a missing file when it opens one by default, so a mistyped path could
    // otherwise leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_EQ(logonErrorCode(dir.path().toStdString(), "u", "p"), 12154); // a folder
    EXPECT_EQ(logonErrorCode("", "u", "p"), 12154);
}

TEST(ServerSessionLogon, CorruptOrForeignFilesGiveAClearError) {
    r10::test::TempDir dir;
    const std::string garbage = dir.file("garbage.db").toStdString();
    // 4096 bytes without the SQLite file header, so the file is no database at all.
    std::ofstream(garbage) << std::string(4096, 'x');
    std::string message;
    EXPECT_EQ(logonErrorCode(garbage, "u", "p", &message), 1578);
    EXPECT_NE(message.find("ORA-01578"), std::string::npos);

    // A sound SQLite file that lacks the plant schema gets its own number, 12514, apart from the
    // 1578 for garbage.
    const std::string foreign = dir.file("foreign.db").toStdString();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        exec(db, "CREATE TABLE NOTES (TEXT VARCHAR2(10)); INSERT INTO NOTES VALUES ('a');");
        sqlite3_close(db);
    }
    EXPECT_EQ(logonErrorCode(foreign, "u", "p", &message), 12514);

    // A plant database whose pages were damaged after the header.
    PlantFile plant;
    {
        // Keeps the 100 bytes of the SQLite file header and replaces everything after it, so the
        // file still looks like a database until its pages are read. The block closes the file,
        // and so flushes it, before the logon.
        QFile file(QString::fromStdString(plant.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(100);
        file.resize(0);
        file.write(head);
        file.write(QByteArray(8192, '\xA5'));
    }
    // Asks for some ServerError without fixing its number.
    EXPECT_NE(logonErrorCode(plant.path(), kTestCredentials.user, kTestCredentials.password), 0);
}

TEST(ServerSessionRole, PlantTablesAreClosedUntilTheRoleIsEnabled) {
    PlantFile plant;
    plant.open().execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (12, 'pH acima', 1)");
    auto session = plant.logon();
    sqlite3* db = session->handle();

    // COUNT(*) names no column, so it is tried separately from the read of DESCRICAO.
    for (const char* sql :
         {"SELECT DESCRICAO FROM MOTIVO_DESCLASSIFICACAO",
          "SELECT COUNT(*) FROM MOTIVO_DESCLASSIFICACAO", "DELETE FROM MOTIVO_DESCLASSIFICACAO",
          "SELECT KAVRO_PERMISSAO_EMPRESA(1)"}) {
        SCOPED_TRACE(sql);
        try {
            rows(db, sql);
            ADD_FAILURE() << "read without the role";
        } catch (const SqlError& error) {
            // A refusal can come in two forms: SQLITE_AUTH for access to a table, or an ORA-01031
            // text raised by a server function.
            EXPECT_TRUE(error.code == SQLITE_AUTH ||
                        std::string(error.what()).find("ORA-01031") != std::string::npos)
                << error.what();
        }
    }
    // The catalogue stays readable: the driver learns the schema before the set-up runs.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM ORA_SCHEMAS"), "6");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pragma_table_info('MOTIVO_DESCLASSIFICACAO')"), "3");

    // The role is set by a function inside a SELECT, so its error arrives as a SqlError like that
    // of any statement.
    try {
        rows(db, "SELECT ORA_SET_ROLE('KAVRO_USER', 'papel-errado')");
        ADD_FAILURE() << "wrong role password accepted";
    } catch (const SqlError& error) {
        EXPECT_STREQ(error.what(), "ORA-01979: missing or invalid password for role 'KAVRO_USER'");
    }
    // A failed attempt must leave the role off.
    EXPECT_THROW(rows(db, "SELECT COUNT(*) FROM MOTIVO_DESCLASSIFICACAO"), SqlError);

    // The same session recovers after the refusals, and the role name is accepted in lower case.
    exec(db, "SELECT ORA_SET_ROLE('kavro_user', '" + kTestCredentials.rolePassword + "')");
    EXPECT_EQ(scalar(db, "SELECT DESCRICAO FROM MOTIVO_DESCLASSIFICACAO"), "pH acima");
}

// The role is enabled here, so these refusals hold even for a fully set-up session. Reads of HASH
// and SALT are refused as well as writes.
TEST(ServerSessionRole, ServerTablesAndSchemaChangesAreNeverAllowed) {
    PlantFile plant;
    auto session = plant.moduleSession();
    sqlite3* db = session->handle();
    for (const char* sql :
         {"SELECT HASH FROM ORA_USERS", "SELECT SALT FROM ORA_ROLES",
          "UPDATE ORA_SETTINGS SET VALUE = '0'", "DELETE FROM DUAL", "DROP TABLE CAMARA",
          "CREATE TABLE X (A NUMBER)", "ALTER TABLE CAMARA ADD COLUMN B NUMBER",
          "ATTACH 'other.db' AS o", "PRAGMA writable_schema = ON", "PRAGMA journal_mode = OFF"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(rows(db, sql), SqlError);
    }
    // The count works only if CAMARA survived the DROP; it is 0 because PlantFile starts without
    // rows.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM CAMARA"), "0");
}

TEST(ServerSessionRole, UnknownRoleIsReported) {
    PlantFile plant;
    auto session = plant.logon();
    try {
        // The answer names the unknown role and not a bad password, so callers can tell the two
        // mistakes apart.
        rows(session->handle(), "SELECT ORA_SET_ROLE('OUTRO', 'x')");
        ADD_FAILURE();
    } catch (const SqlError& error) {
        EXPECT_STREQ(error.what(), "ORA-01919: role 'OUTRO' does not exist");
    }
}

TEST(ServerSessionClausulaIn, RowsStayWithTheSessionThatWroteThem) {
    PlantFile plant;
    auto first = plant.moduleSession();
    auto second = plant.moduleSession();
    // Both sessions use key 4 but fill different columns. If they shared the table, each would see
    // two rows; instead each sees one, with NULL in the column the other filled.
    exec(first->handle(), "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, 1234)");
    exec(second->handle(), "INSERT INTO CLAUSULA_IN (CHAVE, CARACTER) VALUES (4, 'EU')");

    EXPECT_EQ(rows(first->handle(), "SELECT NUMERO, CARACTER FROM CLAUSULA_IN WHERE CHAVE = 4"),
              (std::vector<Row>{{"1234", std::nullopt}}));
    EXPECT_EQ(rows(second->handle(), "SELECT NUMERO, CARACTER FROM CLAUSULA_IN WHERE CHAVE = 4"),
              (std::vector<Row>{{std::nullopt, "EU"}}));

    exec(first->handle(), "DELETE FROM CLAUSULA_IN WHERE CHAVE = 4");
    // The DELETE in the first session must not reach the row of the second.
    EXPECT_EQ(scalar(second->handle(), "SELECT COUNT(*) FROM CLAUSULA_IN"), "1");
    // A new session starts empty: nothing was written to the file.
    EXPECT_EQ(scalar(plant.moduleSession()->handle(), "SELECT COUNT(*) FROM CLAUSULA_IN"), "0");
}

TEST(ServerSessionClock, SysdateIsTheMachineClockPlusTheDatabaseOffset) {
    PlantFile plant;
    auto session = plant.logon();
    // Days by which ORA_SYSDATE() is ahead of the local clock, negative when behind. The clock is
    // read just before the query, and the tolerance of two seconds absorbs the time between.
    auto serverAhead = [&] {
        const double local = toDateValue(QDateTime::currentDateTime());
        return std::stod(*scalar(session->handle(), "SELECT ORA_SYSDATE()")) - local;
    };
    EXPECT_NEAR(serverAhead(), 0.0, 2.0 / 86400);

    // The offset is in seconds and the difference in days: 5 * 3600 s is 5/24, about 0.208. The
    // open session picks up the change without a new logon.
    plant.open().setClockOffset(5 * 3600);
    EXPECT_NEAR(serverAhead(), 5.0 / 24, 2.0 / 86400);
    plant.open().setClockOffset(-3 * 3600 - 1);
    EXPECT_NEAR(serverAhead(), -(3 * 3600 + 1) / 86400.0, 2.0 / 86400);

    const double sysdate = std::stod(*scalar(session->handle(), "SELECT ORA_SYSDATE()"));
    // Whole seconds (the text form carries 15 digits, a few microseconds of a day).
    EXPECT_NEAR(sysdate * 86400, std::round(sysdate * 86400), 1e-3);
}

} // namespace
} // namespace r10::plantdb::test
