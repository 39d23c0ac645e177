// What a session with the role KAVRO_USER may do: read the plant tables and write its
// CLAUSULA_IN, nothing more. Every refusal leaves the data as it was.

#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace r10::plantdb::test {
namespace {

class PrivilegesTest : public ::testing::Test {
protected:
    PrivilegesTest() {
        // One row in each table gives UPDATE, DELETE and REPLACE something to hit, and contents()
        // needs both rows to be there.
        plant.open().execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (12, 'pH acima', 1);"
                             "INSERT INTO CAMARA VALUES (1, 7, '7', 'Camara 7', 'R', 1, 100)");
    }
    // The plant data a refused statement must not have changed.
    std::string contents() const {
        // Read through a PlantDatabase of its own, so the result does not depend on the role or
        // temporary tables of the session under test.
        const PlantDatabase owner = plant.open();
        // Gives one text that starts with "12pH acima/" and ends with the number of schema
        // objects. GROUP_CONCAT over an empty table is NULL and would turn the whole || chain into
        // NULL, leaving scalar without a value to dereference.
        return *scalar(owner.handle(), "SELECT (SELECT GROUP_CONCAT(CODIGO || DESCRICAO) "
                                       "FROM MOTIVO_DESCLASSIFICACAO) || '/' || "
                                       "(SELECT GROUP_CONCAT(ID_CAMARA || DESCRICAO) FROM CAMARA)"
                                       " || '/' || (SELECT COUNT(*) FROM sqlite_master)");
    }

    PlantFile plant;
};

TEST_F(PrivilegesTest, WritesOutsideClausulaInAndSchemaChangesAreRefused) {
    const std::string before = contents();
    auto session = plant.moduleSession();
    // The inserted rows use new numbers (13 and 2), so a refusal cannot be mistaken for a clash
    // with the rows of the fixture. The temporary trigger would reach CAMARA by way of
    // CLAUSULA_IN, a table the role may write.
    for (const char* sql : {
             "DELETE FROM MOTIVO_DESCLASSIFICACAO",
             "UPDATE MOTIVO_DESCLASSIFICACAO SET DESCRICAO = 'x'",
             "INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (13, 'novo', 1)",
             "REPLACE INTO CAMARA VALUES (1, 7, '7', 'y', 'R', 1, 100)",
             "INSERT INTO CAMARA SELECT 2, 8, '8', DESCRICAO, 'R', 1, 1 FROM CAMARA",
             "DELETE FROM HISTORICO_ABERTURA_CAMARA",
             "UPDATE ORA_SETTINGS SET VALUE = '0'",
             "INSERT INTO ORA_USERS (NAME, SALT, HASH, ITERATIONS) VALUES ('X', x'', x'', 1)",
             "DROP TABLE CAMARA",
             "ALTER TABLE CAMARA RENAME TO C2",
             "CREATE INDEX CAMARA_X ON CAMARA (DESCRICAO)",
             "CREATE TABLE X (A NUMBER)",
             "CREATE TEMP TABLE X (A NUMBER)",
             "CREATE TEMP VIEW V AS SELECT * FROM CAMARA",
             "CREATE TEMP TRIGGER T AFTER INSERT ON CLAUSULA_IN BEGIN "
             "DELETE FROM CAMARA; END",
             "DROP INDEX temp.CLAUSULA_IN_CHAVE",
             "DROP TABLE temp.CLAUSULA_IN",
             "ANALYZE",
             "REINDEX",
             "ATTACH ':memory:' AS other",
             "PRAGMA writable_schema = ON",
             "PRAGMA quick_check",
             "VACUUM",
         }) {
        SCOPED_TRACE(sql);
        try {
            exec(session->handle(), sql);
            ADD_FAILURE() << "allowed";
        } catch (const SqlError& error) {
            // The exact code matters: a misspelt table or a syntax error also throws SqlError, but
            // with SQLITE_ERROR, and would prove nothing about privileges.
            EXPECT_EQ(error.code, SQLITE_AUTH) << error.what();
        }
    }
    // Covers the two filled tables and the object count of the file. Temporary objects belong to
    // the session's connection and do not show here; for them the error code above is the only
    // evidence.
    EXPECT_EQ(contents(), before);
}

TEST_F(PrivilegesTest, WhatTheModuleNeedsStaysAllowed) {
    auto session = plant.moduleSession();
    sqlite3* db = session->handle();
    // The order counts, since later statements work on rows of earlier ones: key 1 is inserted
    // with 12, key 2 is copied from CODIGO 12, key 2 is raised to 13, and key 1 is deleted.
    for (const char* sql : {
             "SELECT COUNT(*) FROM MOTIVO_DESCLASSIFICACAO",
             "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (1, 12, 'a')",
             "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, CODIGO "
             "FROM MOTIVO_DESCLASSIFICACAO",
             "UPDATE CLAUSULA_IN SET NUMERO = NUMERO + 1 WHERE CHAVE = 2",
             "DELETE FROM CLAUSULA_IN WHERE CHAVE = 1",
             "SELECT p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
             "WHERE m.type = 'table'",
             "SELECT name FROM sqlite_temp_schema",
             "BEGIN; SELECT 1 FROM DUAL; COMMIT",
             "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) "
             "SELECT COUNT(*) FROM r",
         }) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(exec(db, sql));
    }
    // Only key 2 is left, so the first row that scalar returns is the whole table.
    EXPECT_EQ(scalar(db, "SELECT CHAVE || ':' || NUMERO FROM CLAUSULA_IN"), "2:13");
}

// Uses logon() instead of moduleSession(), so the role is never enabled. Reading CLAUSULA_IN still
// works, and the empty result shows that the refused INSERT left no row.
TEST_F(PrivilegesTest, WithoutTheRoleEvenClausulaInIsClosedForWriting) {
    auto session = plant.logon();
    EXPECT_THROW(exec(session->handle(), "INSERT INTO CLAUSULA_IN (CHAVE) VALUES (1)"), SqlError);
    EXPECT_TRUE(rows(session->handle(), "SELECT CHAVE FROM CLAUSULA_IN").empty());
}

} // namespace
} // namespace r10::plantdb::test
