// The PostgreSQL emitter on its own: what it writes for the constructs where the two dialects
// differ, how it numbers and types the parameters, and that the role password never reaches
// the statement text. (That the texts run and answer as the embedded database does is
// ModuleStatementsTest's part.)

#include "db/postgres/PostgresEmitter.h"
#include "db/OracleTranslatorTestEngine.h"
#include "db/oracle/TranslationError.h"

#include <gtest/gtest.h>

namespace r10::db::postgres {
namespace {

using oracle::Type;

// The embedded tests' plant catalog with the declared types of the columns used here.
oracle::Catalog catalog() {
    // Columns are listed by bare name, so BANDA counts as a number in whichever table it appears.
    // The types steer the output: SEQUENCIA = '7' becomes a comparison with 7, while NUMERO_DIA,
    // being text, needs a cast before it can be compared with SEQUENCIA.
    oracle::Catalog c = test::plantCatalog();
    c.numberColumns.insert({"SEQUENCIA", "BANDA", "MINIMO_PH", "PRIORIDADE", "CHAVE", "NUMERO"});
    c.textColumns.insert({"NUMERO_DIA", "SIGLA", "CARACTER"});
    // Listing this routine makes the emitter call its _ROWS table function from a scalar subquery.
    // NOME_PECUARISTA_LOTE is not added here, and the same case expects it to stay a plain call.
    c.rowFunctions.insert("KAVRO_PEC.PKG_DESTINO_ABATE_CONCATENA_DESTINO");
    return c;
}

// One translation case: server is the input in the server's dialect and postgres the exact output,
// spaces and quotes included. The what text is only a label for failure output.
struct Construct {
    const char* what;
    const char* server;
    const char* postgres;
};

// GoogleTest finds this operator through the argument's namespace and prints the label with it;
// without it a failing case would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const Construct& c) {
    return os << c.what;
}

class EmittedText : public testing::TestWithParam<Construct> {};

// The whole text is compared, so even a harmless change of spacing in the emitter means changing
// the table below too.
TEST_P(EmittedText, IsWhatPostgresNeedsForTheServersMeaning) {
    EXPECT_EQ(translateForPostgres(GetParam().server, catalog()).sql, GetParam().postgres);
}

// The expected texts hold rules that are easy to lose. PostgreSQL divides integers as integers, so
// a count of 3 over 2 would give 1; the cast makes it 1.5. Its || returns NULL if either side is
// NULL, so concat, which skips NULLs, is used, and NULLIF turns an empty result back into NULL.
// Subtracting timestamps gives an interval, so its seconds are divided by 86400 to get days: 12
// hours is 43200 / 86400 = 0.5. Dates read day first, so '1/2/2024' is 1 February. A SUBSTR start
// of 0 counts as 1.
const Construct kConstructs[] = {
    {"quoted upper-case names with their schema",
     "select c.descricao, ativo from kavro_mat.camara c",
     R"SQL(SELECT "C"."DESCRICAO", "ATIVO" FROM "KAVRO_MAT"."CAMARA" "C")SQL"},
    {"the session's IN-list table and DUAL",
     "SELECT NUMERO FROM KAVRO.CLAUSULA_IN, DUAL WHERE CHAVE = 2",
     R"SQL(SELECT "NUMERO" FROM pg_temp."CLAUSULA_IN" CROSS JOIN "KAVRO_SERVER"."DUAL" WHERE "CHAVE" = 2)SQL"},
    {"SYSDATE and USER", "SELECT SYSDATE \"Data\", TRIM(USER) U FROM DUAL",
     R"SQL(SELECT "KAVRO_SERVER"."SYSDATE"() AS "Data", NULLIF(trim(CAST(session_user AS VARCHAR(30))), '') AS "U" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"package routines with and without parentheses",
     "SELECT KAVRO.PKG_KAVRO.GET_EMPRESA X, KAVRO.HORAS(1) FROM DUAL",
     R"SQL(SELECT "KAVRO"."PKG_KAVRO_GET_EMPRESA"() AS "X", "KAVRO"."HORAS"(1) AS "KAVRO.HORAS(1)" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"a routine the server also offers as a one-row table function, beside one it does not",
     "SELECT KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, 'A') D, "
     "KAVRO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(R.ID_LOTE_ABATE) N "
     "FROM KAVRO_PEC.REGISTRO_ABATE R",
     R"SQL(SELECT (SELECT "ROW"."VALUE" FROM "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO_ROWS"("R"."ID_REGISTRO_ABATE", 'A') AS "ROW"("VALUE")) AS "D", "KAVRO_PEC"."PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE"("R"."ID_LOTE_ABATE") AS "N" FROM "KAVRO_PEC"."REGISTRO_ABATE" "R")SQL"},
    {"an anonymous block", "BEGIN KAVRO.SET_NLS_PARAMETERS; KAVRO.PKG_KAVRO.SET_EMPRESA(:E); END;",
     R"SQL(SELECT "KAVRO"."SET_NLS_PARAMETERS"(), "KAVRO"."PKG_KAVRO_SET_EMPRESA"($1))SQL"},
    {"outer joins after cross joins",
     "SELECT R.ID_DIA FROM KAVRO_PEC.REGISTRO_ABATE R, KAVRO_PEC.DIA D, KAVRO_PEC.LOTE_ABATE L "
     "WHERE R.ID_DIA = D.ID_DIA (+) AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE",
     R"SQL(SELECT "R"."ID_DIA" FROM "KAVRO_PEC"."REGISTRO_ABATE" "R" CROSS JOIN "KAVRO_PEC"."LOTE_ABATE" "L" LEFT JOIN "KAVRO_PEC"."DIA" "D" ON "R"."ID_DIA" = "D"."ID_DIA" WHERE "L"."ID_LOTE_ABATE" = "R"."ID_LOTE_ABATE")SQL"},
    {"derived tables without an alias", "SELECT * FROM (SELECT SIGLA FROM KAVRO_PEC.DESTINO_ABATE)",
     R"SQL(SELECT * FROM (SELECT "SIGLA" FROM "KAVRO_PEC"."DESTINO_ABATE") AS "derived 1")SQL"},
    {"exact decimal division", "SELECT COUNT(*) / 2 N FROM DUAL",
     R"SQL(SELECT CAST(count(*) AS NUMERIC) / 2 AS "N" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"a date plus days and the days between dates",
     "SELECT DATA_ABATE + 1 A, DATA_FECHAMENTO_CAMARA - DATA_ABERTURA_CAMARA B "
     "FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA",
     R"SQL(SELECT "DATA_ABATE" + CAST(1 AS NUMERIC) * INTERVAL '1 day' AS "A", (EXTRACT(EPOCH FROM ("DATA_FECHAMENTO_CAMARA") - ("DATA_ABERTURA_CAMARA")) / 86400) AS "B" FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA")SQL"},
    {"a date in the session format compared with a DATE column",
     "SELECT 1 FROM KAVRO_PEC.LOTE_ABATE L WHERE L.DATA = '01/02/2024' AND L.DATA < '1/2/2024 "
     "13:05:09'",
     R"SQL(SELECT 1 AS "1" FROM "KAVRO_PEC"."LOTE_ABATE" "L" WHERE "L"."DATA" = TIMESTAMP '2024-02-01 00:00:00' AND "L"."DATA" < TIMESTAMP '2024-02-01 13:05:09')SQL"},
    {"text that is no date goes to the server's conversion",
     "SELECT 1 FROM KAVRO_PEC.LOTE_ABATE WHERE DATA = '31/02/2024'",
     R"SQL(SELECT 1 AS "1" FROM "KAVRO_PEC"."LOTE_ABATE" WHERE "DATA" = CAST(pg_catalog.to_timestamp('31/02/2024', 'DD/MM/YYYY') AS TIMESTAMP(0)))SQL"},
    {"|| skips NULLs and writes numbers and dates as the server does",
     "SELECT 'L' || SEQUENCIA || NULL || DATA X FROM KAVRO_PEC.LOTE_ABATE",
     R"SQL(SELECT NULLIF(pg_catalog.concat('L', "KAVRO_SERVER"."NUMBER_TEXT"("SEQUENCIA"), NULL, pg_catalog.to_char("DATA", COALESCE(NULLIF(pg_catalog.current_setting('kavro.nls_date_format', TRUE), ''), 'DD-MON-RR'))), '') AS "X" FROM "KAVRO_PEC"."LOTE_ABATE")SQL"},
    {"a number before || is written as text",
     "SELECT SEQUENCIA + 1 || '-' X FROM KAVRO_PEC.LOTE_ABATE",
     R"SQL(SELECT NULLIF(pg_catalog.concat("KAVRO_SERVER"."NUMBER_TEXT"("SEQUENCIA" + 1), '-'), '') AS "X" FROM "KAVRO_PEC"."LOTE_ABATE")SQL"},
    {"'' is NULL", "SELECT NVL('', 'x') X FROM DUAL",
     R"SQL(SELECT COALESCE(NULL, 'x') AS "X" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"DECODE matches NULL with NULL",
     "SELECT DECODE(BANDA, NULL, 'N', 1, 'A', 'B') X FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
     R"SQL(SELECT CASE WHEN "BANDA" IS NOT DISTINCT FROM NULL THEN 'N' WHEN "BANDA" IS NOT DISTINCT FROM 1 THEN 'A' ELSE 'B' END AS "X" FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM")SQL"},
    {"DECODE with literal searches compares once",
     "SELECT DECODE(BANDA, 1, 'A', 'B') X FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
     R"SQL(SELECT CASE "BANDA" WHEN 1 THEN 'A' ELSE 'B' END AS "X" FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM")SQL"},
    {"text compared with a number is read as a number",
     "SELECT 1 FROM KAVRO_PEC.LOTE_ABATE WHERE SEQUENCIA = '7' AND NUMERO_DIA = SEQUENCIA",
     R"SQL(SELECT 1 AS "1" FROM "KAVRO_PEC"."LOTE_ABATE" WHERE "SEQUENCIA" = 7 AND CAST("NUMERO_DIA" AS NUMERIC) = "SEQUENCIA")SQL"},
    {"SUBSTR and TO_CHAR through the kit's routines",
     "SELECT SUBSTR(SIGLA,-2,2) A, TO_CHAR(MINIMO_PH, 'FM990D00') B, TO_CHAR(DATA, 'DD/MM/YYYY') "
     "C "
     "FROM KAVRO_PEC.DESTINO_ABATE, KAVRO_PEC.LOTE_ABATE",
     R"SQL(SELECT "KAVRO_SERVER"."SUBSTR"("SIGLA", CAST(-2 AS NUMERIC), CAST(2 AS NUMERIC)) AS "A", "KAVRO_SERVER"."TO_CHAR"(CAST("MINIMO_PH" AS NUMERIC), 'FM990D00') AS "B", pg_catalog.to_char("DATA", 'DD/MM/YYYY') AS "C" FROM "KAVRO_PEC"."DESTINO_ABATE" CROSS JOIN "KAVRO_PEC"."LOTE_ABATE")SQL"},
    {"SUBSTR of no characters or from a parameter",
     "SELECT SUBSTR(SIGLA, 1, 0) D, SUBSTR(SIGLA, :P) E FROM DUAL",
     R"SQL(SELECT "KAVRO_SERVER"."SUBSTR"("SIGLA", CAST(1 AS NUMERIC), CAST(0 AS NUMERIC)) AS "D", "KAVRO_SERVER"."SUBSTR"("SIGLA", CAST($1 AS NUMERIC)) AS "E" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"SUBSTR from a literal start is the server's own",
     "SELECT SUBSTR(SIGLA, 0, 2) A, SUBSTR(SIGLA, 3) B FROM DUAL",
     R"SQL(SELECT NULLIF(pg_catalog.substr("SIGLA", 1, 2), '') AS "A", NULLIF(pg_catalog.substr("SIGLA", 3), '') AS "B" FROM "KAVRO_SERVER"."DUAL")SQL"},
    {"DELETE without FROM", "DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave",
     R"SQL(DELETE FROM pg_temp."CLAUSULA_IN" WHERE "CHAVE" = $1)SQL"},
    {"NULLs placed as the server sorts them",
     "SELECT SIGLA FROM KAVRO_PEC.DESTINO_ABATE ORDER BY PRIORIDADE DESC, SIGLA",
     R"SQL(SELECT "SIGLA" FROM "KAVRO_PEC"."DESTINO_ABATE" ORDER BY "PRIORIDADE" DESC NULLS FIRST, "SIGLA" NULLS LAST)SQL"},
};
// GoogleTest allows only letters, digits and underscores in these names, so the label can't serve
// and the position does. The first entry is case0, and inserting one in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(Constructs, EmittedText, testing::ValuesIn(kConstructs),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PostgresEmitter, NumbersEachParameterOnceAndTypesItByItsPlace) {
    // Marker names ignore case, so :Sit and :SIT share $2 and five uses come down to four markers.
    const PostgresStatement st = translateForPostgres(
        "SELECT 1 FROM KAVRO_PEC.LOTE_ABATE WHERE DATA = :d AND (:Sit = 0 OR SEQUENCIA = :SIT) "
        "AND NUMERO_DIA LIKE :Text || '%' AND :free IS NULL",
        catalog());
    // A marker before || goes into concat, so a NULL :Text leaves '%' as the pattern instead of
    // turning it into NULL.
    EXPECT_EQ(
        st.sql,
        R"SQL(SELECT 1 AS "1" FROM "KAVRO_PEC"."LOTE_ABATE" WHERE "DATA" = $1 AND ($2 = 0 OR "SEQUENCIA" = $2) AND "NUMERO_DIA" LIKE NULLIF(pg_catalog.concat($3, '%'), '') AND $4 IS NULL)SQL");
    ASSERT_EQ(st.markers.size(), 4u);
    // Markers stand in the order of their $ numbers, with upper-case names. D takes its type from
    // DATA, SIT is compared with numbers and TEXT is joined to text; IS NULL says nothing about
    // FREE, so it stays Unknown.
    const std::pair<const char*, Type> expected[] = {
        {"D", Type::Date}, {"SIT", Type::Number}, {"TEXT", Type::Text}, {"FREE", Type::Unknown}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(st.markers[i].name, expected[i].first);
        EXPECT_EQ(st.markers[i].type, expected[i].second) << expected[i].first;
        EXPECT_FALSE(st.markers[i].fixedValue);
    }
    EXPECT_TRUE(st.cacheable);
}

TEST(PostgresEmitter, InsertTypesItsParametersByTheirColumns) {
    // Types follow the position in the column list, not the marker's name: :DADOS is second, so it
    // takes the type of DATA, and :T takes that of CARACTER.
    const PostgresStatement st =
        translateForPostgres("INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , DATA, CARACTER) VALUES "
                             "( :CHAVE , :DADOS, :T )",
                             catalog());
    EXPECT_EQ(
        st.sql,
        R"SQL(INSERT INTO pg_temp."CLAUSULA_IN" ("CHAVE", "DATA", "CARACTER") VALUES ($1, $2, $3))SQL");
    ASSERT_EQ(st.markers.size(), 3u);
    EXPECT_EQ(st.markers[0].type, Type::Number);
    EXPECT_EQ(st.markers[1].type, Type::Date);
    EXPECT_EQ(st.markers[2].type, Type::Text);
}

TEST(PostgresEmitter, TheRolePasswordIsABoundValueNeverTheText) {
    // One password is a bare word, the other a double-quoted name with an apostrophe and a
    // semicolon inside. Both must give the same SQL text, since the password travels only in the
    // marker.
    for (const char* password : {"segredo", "\"Pass'word; DROP\""}) {
        const std::string sql = std::string("SET ROLE KAVRO_USER IDENTIFIED BY ") + password;
        const PostgresStatement st = translateForPostgres(sql, catalog());
        EXPECT_EQ(st.sql, R"SQL(SELECT "KAVRO_SERVER"."SET_ROLE"('KAVRO_USER', $1))SQL");
        ASSERT_EQ(st.markers.size(), 1u);
        ASSERT_TRUE(st.markers[0].fixedValue);
        // The outer double quotes are delimiters and are removed; the apostrophe inside stays as
        // it is, because a bound value needs no escaping.
        EXPECT_EQ(*st.markers[0].fixedValue,
                  password[0] == '"' ? std::string("Pass'word; DROP") : std::string(password));
        // This translation carries the password itself, so keeping it for reuse would keep the
        // password too.
        EXPECT_FALSE(st.cacheable);
    }
    // Single quotes make a string literal, which is not accepted in the password's place. Only
    // TranslationError is caught; any other exception escapes and fails the test.
    try {
        translateForPostgres("SET ROLE KAVRO_USER IDENTIFIED BY 'segredo'", catalog());
        ADD_FAILURE() << "a quoted string as password was accepted";
    } catch (const oracle::TranslationError& e) {
        // The search leaves out the quotes, so a message that repeats the password fails with or
        // without them.
        EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
    }
}

TEST(PostgresEmitter, RefusesWhatItCannotWriteWithTheServersError) {
    // pg_sleep exists in PostgreSQL, so passing unknown names through would yield SQL that runs;
    // MONTHS_BETWEEN is a real Oracle function that the emitter does not translate. Only the
    // exception's type is checked, not its message.
    for (const char* sql : {"SELECT pg_sleep(1) FROM DUAL", "SELECT MONTHS_BETWEEN(DATA, DATA) "
                                                            "FROM KAVRO_PEC.LOTE_ABATE"}) {
        EXPECT_THROW(translateForPostgres(sql, catalog()), oracle::TranslationError) << sql;
    }
}

} // namespace
} // namespace r10::db::postgres
