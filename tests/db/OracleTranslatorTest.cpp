// The translator's output for each construct of the server's dialect, its result column names
// and hints, and the errors it gives for what it cannot translate.

#include "db/sqlite/OracleTranslator.h"
#include "db/OracleTranslatorTestEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace r10::db::sqlite {
namespace {

using test::plantCatalog;

// One row of a rewrite table: the statement as the application writes it for the server, and the
// exact text the translator must give for the session. Both are plain C strings, so a row cannot
// hold a NUL byte; ErrorCase below uses std::string for its input for that reason.
struct Case {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // just letters, digits and underscores, as GoogleTest requires of parameter names.
    const char* name;
    const char* server;
    const char* session;
};

// GoogleTest finds this operator by the namespace of Case and uses it to print the parameter of a
// failing test. Without it the struct would be shown as a dump of its bytes, which here are
// pointers.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Holds no state of its own. The six tables below all run through this one fixture, so a new rule
// normally needs a new row and no new test body.
class Rewrite : public testing::TestWithParam<Case> {};

TEST_P(Rewrite, WritesTheSessionDialect) {
    // The whole text is compared, including blanks, letter case and each AS the translator adds,
    // so a change in output style shows up in many rows at once. A TranslationError is not caught
    // here and fails the row.
    EXPECT_EQ(translate(GetParam().server, plantCatalog()).sql, GetParam().session);
}

// What a dotted name becomes depends on what its first part is. A known schema is dropped in front
// of a table, and joined with underscores in front of a function, which also gains parentheses
// when written without them. OTHER.T keeps its prefix because OTHER is not known. An alias in
// scope wins over a schema of the same name: KAVRO.X stays a column where KAVRO is an alias, while
// KAVRO.FOO without such an alias becomes the call KAVRO_FOO().
const Case kNames[] = {
    {"FoldsUnquotedNamesAndParameters",
     "select a, \"Mixed\" from t where b = :Id_Camara and c = :ID_CAMARA",
     "SELECT A, \"Mixed\" FROM T WHERE B = :ID_CAMARA AND C = :ID_CAMARA"},
    {"DropsCommentsAndLineBreaks", "SELECT /*PRG#8431*/ a -- the key\n  FROM t", "SELECT A FROM T"},
    {"DropsTheSchemaOfATable", "SELECT R.ID FROM KAVRO_PEC.REGISTRO_ABATE R",
     "SELECT R.ID FROM REGISTRO_ABATE R"},
    {"KeepsAnUnknownSchema", "SELECT X FROM OTHER.T", "SELECT X FROM OTHER.T"},
    {"SchemaTableColumnBecomesTableColumn", "SELECT KAVRO_PEC.DIA.NUMERO_DIA FROM KAVRO_PEC.DIA",
     "SELECT DIA.NUMERO_DIA FROM DIA"},
    {"SchemaFunctionCall", "SELECT KAVRO.HORAS(1.5) H FROM DUAL",
     "SELECT KAVRO_HORAS(1.5) AS H FROM DUAL"},
    {"PackageFunctionWithoutParentheses",
     "SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = KAVRO.PKG_KAVRO.Get_Empresa",
     "SELECT LOGOTIPO FROM EMPRESA WHERE CODIGO_EMPRESA = KAVRO_PKG_KAVRO_GET_EMPRESA()"},
    {"SchemaFunctionWithoutParentheses", "SELECT KAVRO.FOO X FROM DUAL",
     "SELECT KAVRO_FOO() AS X FROM DUAL"},
    {"AnAliasNamedLikeASchemaIsAnAlias", "SELECT KAVRO.X FROM T KAVRO",
     "SELECT KAVRO.X FROM T KAVRO"},
    {"OuterAliasInsideASubquery",
     "SELECT A.ID FROM T A WHERE EXISTS (SELECT 1 FROM U KAVRO WHERE KAVRO.ID = A.ID)",
     "SELECT A.ID FROM T A WHERE EXISTS (SELECT 1 FROM U KAVRO WHERE KAVRO.ID = A.ID)"},
    {"QuotesNamesThatAreEngineKeywords", "SELECT T.KEY, \"a\"\"b\" FROM T",
     "SELECT T.\"KEY\", \"a\"\"b\" FROM T"},
    {"UnquotedNamesFoldAccentedLettersAndAreQuotedWhenNotPlain",
     "select descrição, a#b, x$y from t", "SELECT \"DESCRIÇÃO\", \"A#B\", X$Y FROM T"},
    {"QuotedAliasesKeepAccentsAndCase",
     "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\" from kavro_pec.destino_abate d",
     "SELECT 0 AS SEL, D.SIGLA AS \"Destino\", D.DESCRICAO AS \"Descrição\" FROM DESTINO_ABATE "
     "D"},
    {"UserAndSysdate", "SELECT TRIM(USER) U, SYSDATE \"Data\" FROM DUAL",
     "SELECT TRIM(ORA_USER()) AS U, ORA_SYSDATE() AS \"Data\" FROM DUAL"},
};
// The first argument prefixes the test names, as in
// Names/Rewrite.WritesTheSessionDialect/UserAndSysdate. It must differ between the instantiations
// of Rewrite, and it lets a test filter pick one table.
INSTANTIATE_TEST_SUITE_P(Names, Rewrite, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A PL/SQL block turns into one SELECT with a result column per call, and its null statements
// vanish. The alias goes from the target of SET but stays in WHERE, because SQLite accepts just a
// bare column name there. Parenthesized branches are wrapped in SELECT * FROM (...) since SQLite
// takes no bare parentheses around a branch. ORDER BY always spells out NULLS: the server sorts
// nulls last ascending and first descending, and SQLite does the opposite by default.
const Case kStatements[] = {
    {"BlockWithoutArguments", "BEGIN KAVRO.SET_NLS_PARAMETERS; END;",
     "SELECT KAVRO_SET_NLS_PARAMETERS()"},
    {"BlockWithAParameter", "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;",
     "SELECT KAVRO_PKG_KAVRO_SET_EMPRESA(:EMPRESA)"},
    {"BlockWithSeveralCalls", "begin p1(1); null; pkg.p2('a', :X); end;",
     "SELECT P1(1), PKG_P2('a', :X)"},
    {"DeleteWithoutFrom", "DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave",
     "DELETE FROM CLAUSULA_IN WHERE CHAVE = :CHAVE"},
    {"DeleteWithFromAndAlias", "DELETE FROM KAVRO.CLAUSULA_IN C WHERE C.CHAVE = 1",
     "DELETE FROM CLAUSULA_IN AS C WHERE C.CHAVE = 1"},
    {"UpdateWithAlias", "UPDATE KAVRO.CLAUSULA_IN C SET C.NUMERO = 2 WHERE C.CHAVE = 1",
     "UPDATE CLAUSULA_IN AS C SET NUMERO = 2 WHERE C.CHAVE = 1"},
    {"InsertValues",
     "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
     "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)"},
    {"InsertSelect", "INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 8, ID FROM T",
     "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) SELECT 8, ID FROM T"},
    {"SetOperatorsAndCommonTables",
     "WITH q AS (SELECT 1 x FROM DUAL) SELECT x FROM q MINUS SELECT b FROM u UNION ALL "
     "SELECT c FROM v",
     "WITH Q AS (SELECT 1 AS X FROM DUAL) SELECT X FROM Q EXCEPT SELECT B FROM U UNION ALL "
     "SELECT C FROM V"},
    {"ParenthesizedBranches", "(SELECT a FROM t) UNION (SELECT b FROM u)",
     "SELECT * FROM (SELECT A FROM T) UNION SELECT * FROM (SELECT B FROM U)"},
    {"UniqueIsDistinct", "SELECT UNIQUE a FROM t", "SELECT DISTINCT A FROM T"},
    {"OrderByPutsNullsWhereTheServerDoes",
     "SELECT a FROM t ORDER BY a, b DESC, c ASC NULLS FIRST, d DESC NULLS LAST",
     "SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, C NULLS FIRST, D DESC NULLS "
     "LAST"},
    {"WindowFunctionsPassThrough",
     "SELECT COUNT(*) OVER(PARTITION BY a ORDER BY b) n, SUM(q) over() s FROM t",
     "SELECT COUNT(*) OVER (PARTITION BY A ORDER BY B NULLS LAST) AS N, SUM(Q) OVER () AS S "
     "FROM T"},
    {"WindowFrame",
     "SELECT SUM(q) OVER (ORDER BY a ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) s FROM t",
     "SELECT SUM(Q) OVER (ORDER BY A NULLS LAST ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT "
     "ROW) AS S FROM T"},
    // Only a MAX or MIN of a partition key with the default frame is its own answer.
    {"WindowExtremeOfAPartitionKey",
     "SELECT MAX(t.a) OVER (PARTITION BY t.b, t.a ORDER BY t.b) m, min(a) over (partition by b) "
     "n, MAX(a) OVER (PARTITION BY a ROWS BETWEEN 1 FOLLOWING AND 1 FOLLOWING) f FROM t",
     "SELECT T.A AS M, MIN(A) OVER (PARTITION BY B) AS N, MAX(A) OVER (PARTITION BY A ROWS "
     "BETWEEN 1 FOLLOWING AND 1 FOLLOWING) AS F FROM T"},
    {"AnsiJoinsPassThrough",
     "SELECT a.x FROM t a LEFT OUTER JOIN u b ON b.id = a.id JOIN v c "
     "USING (id)",
     "SELECT A.X FROM T A LEFT JOIN U B ON B.ID = A.ID JOIN V C USING (ID)"},
    {"TrailingSemicolon", "SELECT a FROM t;", "SELECT A FROM T"},
};
INSTANTIATE_TEST_SUITE_P(Statements, Rewrite, testing::ValuesIn(kStatements),
                         [](const auto& info) { return std::string(info.param.name); });

// DECODE treats two nulls as equal, but CASE x WHEN y compares with =. The short CASE form, which
// writes the argument once, is therefore used where the searches are non-null literals, which a
// null argument could not match anyway. A NULL or computed search takes the form WHEN A IS ...,
// which repeats the argument for each search. The empty literal '' is null on the server, so b <>
// '' becomes B <> NULL, which is true for no row.
const Case kFunctions[] = {
    {"DecodeWithDefault", "SELECT DECODE(a, 1, 'x', NULL, 'n', 'z') d FROM t",
     "SELECT CASE WHEN A IS 1 THEN 'x' WHEN A IS NULL THEN 'n' ELSE 'z' END AS D FROM T"},
    {"DecodeWithLiteralSearchesEvaluatesItsArgumentOnce",
     "SELECT DECODE(length(a), 1, 'x', 2, 'z') d FROM t",
     "SELECT CASE LENGTH(A) WHEN 1 THEN 'x' WHEN 2 THEN 'z' END AS D FROM T"},
    {"NestedDecode", "SELECT DECODE(:S,0,'C',DECODE(:S,1,'N','T')) d FROM DUAL",
     "SELECT CASE :S WHEN 0 THEN 'C' ELSE CASE :S WHEN 1 THEN 'N' ELSE 'T' END END AS D FROM "
     "DUAL"},
    {"DecodeWithAComputedSearchValue",
     "SELECT DECODE(a + 1, (SELECT 2 FROM DUAL), 'x') d "
     "FROM t",
     "SELECT CASE WHEN ORA_SUM('+', A, 1) IS (SELECT 2 FROM DUAL) THEN 'x' END AS D FROM T"},
    {"Nvl", "SELECT NVL(a, NVL(b, 0)) n FROM t", "SELECT IFNULL(A, IFNULL(B, 0)) AS N FROM T"},
    {"Nvl2", "SELECT NVL2(a, 'y', 'n') n FROM t",
     "SELECT CASE WHEN A IS NOT NULL THEN 'y' ELSE 'n' END AS N FROM T"},
    {"ServerBuiltins",
     "SELECT SUBSTR(a, 0, 40) s, TO_CHAR(5, '00') c, TO_DATE(d, 'DD/MM/YYYY') x, TO_DATE(e) y, "
     "CONCAT(f, g) z FROM t",
     "SELECT ORA_SUBSTR(A, 0, 40) AS S, ORA_TO_CHAR(5, '00') AS C, ORA_TO_DATE(D, 'DD/MM/YYYY') "
     "AS X, ORA_TO_DATE(E, 'DD/MM/YYYY') AS Y, ORA_CONCAT(F, G) AS Z FROM T"},
    {"EngineBuiltinsPassThrough",
     "SELECT TRIM(a) t, REPLACE(b, ',', ':') r, UPPER(c) u, lower(d) l, COUNT(DISTINCT e) n "
     "FROM t WHERE f LIKE 'A%' ESCAPE '\\'",
     "SELECT TRIM(A) AS T, REPLACE(B, ',', ':') AS R, UPPER(C) AS U, LOWER(D) AS L, "
     "COUNT(DISTINCT E) AS N FROM T WHERE F LIKE 'A%' ESCAPE '\\'"},
    {"EmptyTextIsNull", "SELECT NVL(a, '') n FROM t WHERE b <> ''",
     "SELECT IFNULL(A, NULL) AS N FROM T WHERE B <> NULL"},
    {"OtherNotEqualSpellings", "SELECT a FROM t WHERE b ^= 1 AND c != 2 AND d ~= 3",
     "SELECT A FROM T WHERE B <> 1 AND C != 2 AND D <> 3"},
};
INSTANTIATE_TEST_SUITE_P(Functions, Rewrite, testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// On the server || ranks with + and - and groups from the left, while in SQLite it binds tighter
// than + and *. Writing it as a call fixes the grouping: a + b || c gives ORA_CONCAT(A + B, C),
// and a || b + c gives ORA_CONCAT(A, B) + C. The first argument of ORA_SUM holds one sign for each
// operand after the first, so a + b - 1 is '+-' with A, B, 1. The blank in - -A must stay, because
// two adjacent dashes would open a comment.
const Case kOperators[] = {
    {"ConcatenationChain", "SELECT a || b || c x FROM t", "SELECT ORA_CONCAT(A, B, C) AS X FROM T"},
    {"ConcatenationAfterAddition", "SELECT a + b || c x FROM t",
     "SELECT ORA_CONCAT(A + B, C) AS X FROM T"},
    {"AdditionAfterConcatenation", "SELECT a || b + c x FROM t",
     "SELECT ORA_CONCAT(A, B) + C AS X FROM T"},
    {"ConcatenationRunsAroundAddition", "SELECT a || b - c || d x FROM t",
     "SELECT ORA_CONCAT(ORA_CONCAT(A, B) - C, D) AS X FROM T"},
    {"ProductIsOneOperand", "SELECT a || b * c x FROM t",
     "SELECT ORA_CONCAT(A, ORA_PRODUCT(B, C)) AS X FROM T"},
    {"ConcatenationOperands",
     "SELECT -a || (b || c) || CASE WHEN d = 1 THEN 'x' END || upper(g) || t.h || :p || 'q' x "
     "FROM t",
     "SELECT ORA_CONCAT(-A, (ORA_CONCAT(B, C)), CASE WHEN D = 1 THEN 'x' END, UPPER(G), T.H, :P, "
     "'q') AS X FROM T"},
    {"DivisionIsTheSessionsDecimalDivision",
     "SELECT a / b x, a / b / c y, a * b / c z, (a + b)/2 w FROM t",
     "SELECT ORA_DIVIDE(A, B) AS X, ORA_DIVIDE(ORA_DIVIDE(A, B), C) AS Y, "
     "ORA_DIVIDE(ORA_PRODUCT(A, B), C) AS Z, ORA_DIVIDE((ORA_SUM('+', A, B)), 2) AS W FROM T"},
    {"DateConcatenatedInTheSessionFormat", "SELECT 'd ' || SYSDATE x FROM DUAL",
     "SELECT ORA_CONCAT('d ', ORA_DATE_TO_CHAR(ORA_SYSDATE())) AS X FROM DUAL"},
    // Numbers add, subtract and multiply in one decimal call per run; a date moves by days.
    {"ArithmeticRuns", "SELECT a + b - 1 x, a * b * c y, SYSDATE - 1 z FROM t",
     "SELECT ORA_SUM('+-', A, B, 1) AS X, ORA_PRODUCT(A, B, C) AS Y, ORA_SYSDATE() - 1 AS Z "
     "FROM T"},
    {"UnaryMinus", "SELECT - -a x, -(-1) y FROM t WHERE 1 - -1 = 2",
     "SELECT - -A AS X, -(-1) AS Y FROM T WHERE ORA_SUM('-', 1, -1) = 2"},
    {"Predicates",
     "SELECT a FROM t WHERE NOT a IS NULL AND b IS NOT NULL AND c NOT IN (1, 2) AND d NOT LIKE "
     "'x' AND e NOT BETWEEN 1 AND 2 AND (f, g) IN ((1, 2)) OR NOT EXISTS (SELECT 1 FROM u)",
     "SELECT A FROM T WHERE NOT A IS NULL AND B IS NOT NULL AND C NOT IN (1, 2) AND D NOT LIKE "
     "'x' AND E NOT BETWEEN 1 AND 2 AND (F, G) IN ((1, 2)) OR NOT EXISTS (SELECT 1 FROM U)"},
};
INSTANTIATE_TEST_SUITE_P(Operators, Rewrite, testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

// Each condition with (+) moves to the ON clause of the marked table's LEFT JOIN, and the others
// stay in WHERE. B.Y(+) = 5 has to move too, since in WHERE it would drop the rows of A that have
// no B. Marked tables follow the unmarked ones, so FROM H, P, EMP, E becomes H, EMP, then P, then
// E, and P's condition can see EMP. They keep their FROM order unless one depends on a later one,
// as C does on B. Where the move changes the table order, * is spelled out per table to keep the
// column order.
const Case kOuterJoins[] = {
    {"MarkerOnTheRight", "SELECT H.A FROM H, E WHERE H.ID_E = E.ID (+) AND H.X = 1",
     "SELECT H.A FROM H LEFT JOIN E ON H.ID_E = E.ID WHERE H.X = 1"},
    {"MarkerOnTheLeftAndOuterTableFirst",
     "SELECT 1 X FROM P, EMP WHERE P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA",
     "SELECT 1 AS X FROM EMP LEFT JOIN P ON P.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"},
    {"SeveralConditionsForOneTable",
     "SELECT 1 X FROM A, B WHERE A.X = B.X(+) AND A.Z = 3 AND B.Y(+) = 5 AND (A.W = B.W(+))",
     "SELECT 1 AS X FROM A LEFT JOIN B ON A.X = B.X AND B.Y = 5 AND (A.W = B.W) WHERE A.Z = 3"},
    {"SchemaQualifiedTablesAndColumns",
     "SELECT 1 X FROM KAVRO_PEC.REGISTRO_ABATE R, KAVRO_PEC.DIA WHERE R.ID_DIA = "
     "KAVRO_PEC.DIA.ID_DIA(+)",
     "SELECT 1 AS X FROM REGISTRO_ABATE R LEFT JOIN DIA ON R.ID_DIA = DIA.ID_DIA"},
    {"TwoOuterTablesKeepFromOrder",
     "SELECT 1 X FROM H, P, EMP, E WHERE H.E = E.ID(+) AND P.C(+) = EMP.C AND H.C = EMP.C",
     "SELECT 1 AS X FROM H, EMP LEFT JOIN P ON P.C = EMP.C LEFT JOIN E ON H.E = E.ID WHERE "
     "H.C = EMP.C"},
    {"StarKeepsTheFromOrder",
     "SELECT * FROM KAVRO_PCP.LINHA_PRODUCAO L, KAVRO_FIS.EMPRESA E WHERE "
     "L.CODIGO_EMPRESA(+) = E.CODIGO_EMPRESA",
     "SELECT L.*, E.* FROM EMPRESA E LEFT JOIN LINHA_PRODUCAO L ON L.CODIGO_EMPRESA = "
     "E.CODIGO_EMPRESA"},
    {"StarWithoutAMovedTableStays", "SELECT * FROM A, B WHERE A.X = B.X(+)",
     "SELECT * FROM A LEFT JOIN B ON A.X = B.X"},
    {"OuterTableAfterTheOuterTableItUses",
     "SELECT 1 X FROM A, C, B WHERE A.ID = B.A(+) AND B.ID = C.B(+)",
     "SELECT 1 AS X FROM A LEFT JOIN B ON A.ID = B.A LEFT JOIN C ON B.ID = C.B"},
    {"NestedBlocksOnTheirOwn",
     "SELECT 1 X FROM (SELECT A.X FROM A, B WHERE A.X = B.X(+)) T, C WHERE T.X = C.X(+) AND "
     "T.X IN (SELECT D.X FROM D, E WHERE D.Y(+) = E.Y)",
     "SELECT 1 AS X FROM (SELECT A.X FROM A LEFT JOIN B ON A.X = B.X) T LEFT JOIN C ON T.X = C.X "
     "WHERE T.X IN (SELECT D.X FROM E LEFT JOIN D ON D.Y = E.Y)"},
    {"UnionBranchesOnTheirOwn",
     "SELECT A.X FROM A, B WHERE A.X = B.X(+) UNION ALL SELECT A.X FROM A, B WHERE A.X(+) = B.X",
     "SELECT A.X FROM A LEFT JOIN B ON A.X = B.X UNION ALL SELECT A.X FROM B LEFT JOIN A ON A.X "
     "= B.X"},
};
INSTANTIATE_TEST_SUITE_P(OuterJoins, Rewrite, testing::ValuesIn(kOuterJoins),
                         [](const auto& info) { return std::string(info.param.name); });

// A date is a day number in the session, with 31/12/1899 as day 1. Text is read day first, so
// '01/02/2024' is 1 February 2024, day 45323, and 18:00 adds 0.75. The literal is converted during
// translation when the other side is a date, which the catalog tells for columns. Text that is no
// valid date, such as 31/02/2024, becomes an ORA_TO_DATE call instead of a translation error.
// Trailing blanks are cut when two literals are compared, but a literal of blanks keeps one, as an
// empty one would be null.
const Case kDates[] = {
    {"DateTextAgainstADateColumn", "SELECT 1 X FROM H WHERE H.DATA_ABATE = '01/02/2024'",
     "SELECT 1 AS X FROM H WHERE H.DATA_ABATE = 45323"},
    {"EitherSideAndEveryComparison",
     "SELECT 1 X FROM L WHERE '1/2/2024' <= l.data AND l.data <> '29/02/2024' AND DATA > "
     "'31/12/1899'",
     "SELECT 1 AS X FROM L WHERE 45323 <= L.DATA AND L.DATA <> 45351 AND DATA > 1"},
    {"BetweenWithTime",
     "SELECT 1 X FROM H WHERE H.DATA_ABATE BETWEEN '01/01/2024' AND '01/01/2024 18:00:00'",
     "SELECT 1 AS X FROM H WHERE H.DATA_ABATE BETWEEN 45292 AND 45292.75"},
    {"InList", "SELECT 1 X FROM H WHERE DATA_ABATE IN ('01/01/2024', '02/01/2024')",
     "SELECT 1 AS X FROM H WHERE DATA_ABATE IN (45292, 45293)"},
    {"InvalidDateGoesToTheServerConversion",
     "SELECT 1 X FROM H WHERE H.DATA_ABATE = '31/02/2024' OR H.DATA_ABATE = '2024-01-01'",
     "SELECT 1 AS X FROM H WHERE H.DATA_ABATE = ORA_TO_DATE('31/02/2024', 'DD/MM/YYYY') OR "
     "H.DATA_ABATE = ORA_TO_DATE('2024-01-01', 'DD/MM/YYYY')"},
    {"EmptyDateIsNull", "SELECT 1 X FROM H WHERE H.DATA_ABATE = ''",
     "SELECT 1 AS X FROM H WHERE H.DATA_ABATE = NULL"},
    {"OtherColumnsKeepTheirText", "SELECT 1 X FROM H WHERE H.DESCRICAO = '01/02/2024'",
     "SELECT 1 AS X FROM H WHERE H.DESCRICAO = '01/02/2024'"},
    {"DateExpressionsReadTextAsDates",
     "SELECT 1 X FROM H WHERE TRUNC(H.DATA_ABATE) = '01/02/2024' AND NVL(DATA_ABATE, SYSDATE) "
     "> '01/02/2024' AND ADD_MONTHS(DATA_ABATE, 1) < H.DESCRICAO",
     "SELECT 1 AS X FROM H WHERE ORA_TRUNC_DATE(H.DATA_ABATE) = 45323 AND IFNULL(DATA_ABATE, "
     "ORA_SYSDATE()) > 45323 AND ADD_MONTHS(DATA_ABATE, 1) < ORA_TO_DATE(H.DESCRICAO)"},
    {"TextAgainstNumbersIsANumber",
     "SELECT 1 X FROM H WHERE H.ID = '12' AND '8' > 9 AND H.ID = H.DESCRICAO AND H.ID IN ('1', 2)",
     "SELECT 1 AS X FROM H WHERE H.ID = 12 AND 8 > 9 AND H.ID = TO_NUMBER(H.DESCRICAO) AND H.ID "
     "IN (1, 2)"},
    {"TwoTextLiteralsCompareBlankPadded", "SELECT 1 X FROM DUAL WHERE 'a' = 'a  ' OR '  ' = ' '",
     "SELECT 1 AS X FROM DUAL WHERE 'a' = 'a' OR ' ' = ' '"},
    {"DecodeComparesInTheTypeOfItsFirstSearch",
     "SELECT DECODE('1', 1, 'y', '2', 'z') a, DECODE(H.ID, 'x', 1) b FROM H",
     "SELECT CASE 1 WHEN 1 THEN 'y' WHEN 2 THEN 'z' END AS A, CASE ORA_TO_CHAR(H.ID) WHEN 'x' "
     "THEN 1 END AS B FROM H"},
    {"InsertAndUpdateOfADateColumn",
     "UPDATE KAVRO.CLAUSULA_IN SET DATA = '02/01/2024', CARACTER = '02/01/2024'",
     "UPDATE CLAUSULA_IN SET DATA = 45293, CARACTER = '02/01/2024'"},
};
INSTANTIATE_TEST_SUITE_P(Dates, Rewrite, testing::ValuesIn(kDates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TranslatorResultColumns, UnaliasedExpressionsGetTheServerNames) {
    test::TranslatorTestEngine engine;
    engine.exec("CREATE TABLE T(A NUMBER, B NUMBER, C VARCHAR2(10))");
    // One name per item of the select list below, in the same order. An expression is named by its
    // own source text in upper case without blanks, so a + 1 is A+1. Blanks go even inside a
    // literal, 'x y' giving 'xy', though its letters keep their case. A plain column loses its
    // qualifier, t.b giving B, whereas T.A inside the MAX keeps it. Callers that look up columns
    // by name depend on this exact spelling.
    const std::vector<std::string> expected = {
        "A",    "B",    "A+1",          "MAX(T.A)OVER(PARTITIONBYT.BORDERBYT.A)",
        "'xy'", "USER", "SYSDATE",      "NVL(C,'-')",
        "SEL",  "C",    "Quoted Alias", ":P"};
    EXPECT_EQ(engine.columnNames("SELECT a, t.b, a + 1, max(t.a) over (partition by t.b order by "
                                 "t.a), 'x y', USER, SysDate, nvl(c, '-'), 0 sel, c, t.c "
                                 "\"Quoted Alias\", :p FROM t"),
              expected);
    // A window extreme written as its partition key keeps the server's name and answers.
    EXPECT_EQ(engine.columnNames("SELECT max(t.a) over (partition by t.a order by t.b) FROM t"),
              (std::vector<std::string>{"MAX(T.A)OVER(PARTITIONBYT.AORDERBYT.B)"}));
    // The rows cover the cases where replacing the window by its key could go wrong: A is 1 in two
    // rows, which share a partition, and null in one, whose partition has a null extreme.
    engine.exec("INSERT INTO T VALUES (1, 1, 'x'), (NULL, 2, 'y'), (1, 3, 'z'), (2, 4, NULL)");
    // Both windows partition by A, so each row must get back its own A, null included. In the
    // second window A is the last of two keys and is written with its alias. The outer ORDER BY
    // makes the row order certain.
    EXPECT_EQ(engine.query("SELECT b, max(a) over (partition by a order by b), min(t.a) over "
                           "(partition by t.c, t.a) FROM t ORDER BY b"),
              (std::vector<test::TranslatorTestEngine::Row>{{"1", "1", "1"},
                                                            {"2", "NULL", "NULL"},
                                                            {"3", "1", "1"},
                                                            {"4", "2", "2"}}));
    // A derived table read through * shows the same names.
    EXPECT_EQ(engine.columnNames("SELECT * FROM (SELECT a + 1, b, rowid FROM t)"),
              (std::vector<std::string>{"A+1", "B", "ROWID"}));
}

// In the session a date is just a number, so the hint is what tells a reader of the result which
// columns to show as dates. There is one hint per result column, in select order, or an empty list
// when none can be given.
TEST(TranslatorResultColumns, DateHintForEveryDateExpression) {
    const auto hints = [](const char* sql) { return translate(sql, plantCatalog()).columnHints; };
    using H = ColumnHint;
    EXPECT_EQ(hints("SELECT SYSDATE \"Data\" FROM DUAL"), std::vector<H>{H::Date});
    // A date plus a number is still a date, but the difference of two dates is a count of days,
    // hence None for the last column.
    EXPECT_EQ(hints("SELECT a, TO_DATE(b, 'DD/MM/YYYY'), SYSDATE + 1, SYSDATE - SYSDATE FROM t"),
              (std::vector<H>{H::None, H::Date, H::Date, H::None}));
    // MAX, TRUNC and NVL take their type from their arguments: TRUNC(SYSDATE) is a date and
    // TRUNC(1.5) is not.
    EXPECT_EQ(hints("SELECT MAX(DATA_ABATE), TRUNC(SYSDATE), NVL(DATA, SYSDATE), TRUNC(1.5) "
                    "FROM H"),
              (std::vector<H>{H::Date, H::Date, H::Date, H::None}));
    // Through derived tables, by alias and by name.
    EXPECT_EQ(hints("SELECT D.X, Y, D.Z FROM (SELECT MAX(DATA_ABATE) X, SYSDATE Y, 1 Z FROM H) D"),
              (std::vector<H>{H::Date, H::Date, H::None}));
    EXPECT_TRUE(hints("SELECT t.*, SYSDATE FROM t").empty()); // column count unknown
    // The block is translated to a SELECT with one column, yet it carries no hints, so an empty
    // list does not mean that the statement has no columns.
    EXPECT_TRUE(hints("BEGIN KAVRO.SET_NLS_PARAMETERS; END;").empty());
}

// One statement that must be refused, with the full message expected for it. The name follows the
// same rules as in Case.
struct ErrorCase {
    const char* name;
    // A std::string so that the text can contain a NUL byte. Such a row must give the length
    // itself, as NulByteInAString does with 19, or the constructor would stop at the NUL.
    std::string server;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
    return os << c.name;
}

class Rejects : public testing::TestWithParam<ErrorCase> {};

TEST_P(Rejects, NamingTheConstruct) {
    try {
        // Reaching the next line means that nothing was thrown, and FAIL then shows the
        // translation that came out. An exception of another type passes the handler by and fails
        // the test as well.
        const Translation t = translate(GetParam().server, plantCatalog());
        FAIL() << "translated to: " << t.sql;
    } catch (const TranslationError& e) {
        // The message is compared in full, because it has to name the construct that the user must
        // change. Rewording one in the translator means editing its row here.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Several rows pin down which check answers. "SELECT a) FROM (t" has as many closing as opening
// parentheses, so counting them is not enough and their order matters. A marked condition under OR
// cannot move to an ON clause alone, because WHERE would lose half of the OR. In
// CircularOuterJoins x has to follow y and y has to follow x, so no order of joins exists.
const ErrorCase kErrors[] = {
    {"ConnectBy", "SELECT a FROM t CONNECT BY PRIOR a = b", "unsupported construct: CONNECT BY"},
    {"StartWith", "SELECT a FROM t START WITH a = 1", "unsupported construct: START WITH"},
    {"ForUpdate", "SELECT a FROM t FOR UPDATE", "unsupported construct: FOR UPDATE"},
    {"DatabaseLink", "SELECT a FROM t@remote", "unsupported construct: database link (@)"},
    {"Rownum", "SELECT a FROM t WHERE ROWNUM < 2", "unsupported construct: ROWNUM"},
    {"AnyComparison", "SELECT a FROM t WHERE a = ANY (SELECT b FROM u)",
     "unsupported construct: comparison with ANY"},
    {"SelectInto", "SELECT a INTO b FROM t", "unsupported construct: SELECT INTO"},
    {"Cast", "SELECT CAST(a AS NUMBER) FROM t", "unsupported construct: CAST"},
    {"OrderSiblings", "SELECT a FROM t ORDER SIBLINGS BY a",
     "unsupported construct: ORDER SIBLINGS BY"},
    {"UnbalancedOpen", "SELECT (a FROM t", "unbalanced parentheses"},
    {"UnbalancedClose", "SELECT a) FROM (t", "unbalanced parentheses"},
    {"UnterminatedString", "SELECT 'abc FROM t", "unterminated string literal"},
    {"UnterminatedQuotedName", "SELECT \"abc FROM t", "unterminated quoted identifier"},
    {"UnterminatedComment", "SELECT a /* FROM t", "unterminated comment"},
    {"BinaryByte", std::string("SELECT a\x01 FROM t"), "unexpected character in statement"},
    {"NulByteInAString", std::string("SELECT 'a\0b' FROM t", 19),
     "unexpected character in statement"},
    {"Empty", "  -- nothing\n", "empty statement"},
    {"TruncatedStatement", "SELECT a FROM t WHERE", "unexpected end of statement"},
    {"MissingFrom", "SELECT a WHERE b = 1", "unexpected WHERE where FROM was expected"},
    {"OtherStatement", "CREATE TABLE x (a NUMBER)", "unsupported statement: CREATE"},
    {"Declare", "DECLARE x NUMBER; BEGIN NULL; END;", "unsupported construct: DECLARE"},
    {"AssignmentInBlock", "BEGIN x := 1; END;",
     "unsupported construct: assignment in a PL/SQL block"},
    {"IfInBlock", "BEGIN IF a = 1 THEN p; END IF; END;",
     "unsupported construct: IF in a PL/SQL block"},
    {"UnfinishedBlock", "BEGIN p(1);", "unexpected end of statement where END was expected"},
    {"DecodeArity", "SELECT DECODE(a, 1) FROM t", "wrong number of arguments for DECODE"},
    {"NvlArity", "SELECT NVL(a) FROM t", "wrong number of arguments for NVL"},
    {"MarkerWithoutAlias", "SELECT a FROM t, u WHERE t.a = b(+)",
     "unsupported construct: (+) on a column without its table alias"},
    {"MarkerOnTwoTables", "SELECT 1 FROM t x, u y WHERE x.a(+) = y.b(+)",
     "unsupported construct: (+) on two tables in one condition"},
    {"MarkerInsideOr", "SELECT 1 FROM t x, u y WHERE x.a(+) = y.b OR y.c = 2",
     "unsupported construct: (+) inside OR"},
    {"MarkerOutsideWhere", "SELECT t.a(+) FROM t",
     "unsupported construct: (+) outside a join condition in WHERE"},
    {"MarkerWithAnsiJoin", "SELECT 1 FROM t x JOIN u y ON x.a = y.a, v z WHERE z.a(+) = x.a",
     "unsupported construct: (+) together with JOIN syntax"},
    {"CircularOuterJoins", "SELECT 1 FROM t x, u y, v z WHERE x.a(+) = y.a AND y.b(+) = x.b",
     "unsupported construct: outer joins that depend on each other"},
    {"LongTableName", "SELECT 1 FROM a.b.c",
     "unsupported construct: a table name of more than "
     "two parts"},
    {"SetRoleWithoutPassword", "SET ROLE KAVRO_USER",
     "unsupported construct: SET ROLE without IDENTIFIED BY"},
};
INSTANTIATE_TEST_SUITE_P(Errors, Rejects, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The role name folds to upper case like other unquoted names, but the password keeps its case.
// The resulting SQL contains the password, so it is marked as not cacheable.
TEST(TranslatorSetRole, PassesThePasswordAsOneEscapedLiteralAndIsNotCached) {
    test::TranslatorTestEngine engine;
    // Gives the DROP TABLE text inside the third password a table to act on, should it ever run as
    // a statement. No row is inserted, so the SELECT after the loop returns nothing.
    engine.exec("CREATE TABLE T(A)");
    const struct {
        // The password as typed after IDENTIFIED BY. The second field is what must reach the
        // session: the outer double quotes are gone and a doubled one inside counts as one.
        std::string written;
        std::string password;
    } cases[] = {
        {"Abc#1$x", "Abc#1$x"},
        {"\"pa ss\"", "pa ss"},
        {"\"x'); DROP TABLE T; --\"", "x'); DROP TABLE T; --"},
        {"\"a\"\"b\"", "a\"b"},
    };
    for (const auto& c : cases) {
        const Translation t =
            translate("set role kavro_user identified by " + c.written + ";", plantCatalog());
        EXPECT_FALSE(t.cacheable);
        engine.run(t.sql);
        // lastSetRole holds the arguments of the latest call, so it has to be read after each run
        // and before the next one.
        EXPECT_EQ(engine.lastSetRole, (std::vector<std::string>{"KAVRO_USER", c.password}))
            << c.written;
    }
    EXPECT_TRUE(engine.run("SELECT * FROM T").empty()); // still there
    // Shows that the flag follows the statement and is not simply false for all.
    EXPECT_TRUE(translate("SELECT 1 FROM DUAL", plantCatalog()).cacheable);
}

TEST(TranslatorSetRole, ErrorsNeverShowThePassword) {
    const char* secret = "S3cr3tPw";
    // Messages elsewhere quote the word they stumble on, as in "unsupported statement: CREATE", so
    // each of these breaks the statement at a different place near the password: a word after it,
    // an open or stray quote, BY left out, a wrong kind of literal, a character that is not
    // allowed, and another statement type.
    const std::string statements[] = {
        std::string("SET ROLE R IDENTIFIED BY ") + secret + " extra",
        std::string("SET ROLE R IDENTIFIED BY \"") + secret,
        std::string("SET ROLE R IDENTIFIED BY ") + secret + "'",
        std::string("SET ROLE R IDENTIFIED ") + secret,
        std::string("SET ROLE R IDENTIFIED BY '") + secret + "'",
        std::string("SET ROLE R IDENTIFIED BY ") + secret + "%x",
        std::string("SET ROLE R IDENTIFIED BY ") + secret + "\x02",
        std::string("ALTER USER U IDENTIFIED BY ") + secret,
    };
    for (const std::string& sql : statements) {
        try {
            translate(sql, plantCatalog());
            // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining statements
            // are still tried.
            ADD_FAILURE() << "accepted a malformed statement";
        } catch (const TranslationError& e) {
            EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
        }
    }
}

// ---- hostile input: bounded time and stack, an error or a translation, never a crash ----

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    // The final length is known, so the text is built with one allocation even for the 10,000
    // repeats used below. With n of 0 the result is empty.
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(TranslatorHostileInput, DeepNestingIsRefused) {
    const std::size_t depth = 10000; // fifty times the limit
    // Each entry nests through a different part of the grammar: parentheses, unary minus, NOT,
    // CASE and subqueries, so each of these paths has to count its depth. The blank after each
    // minus keeps the pairs from opening a comment. The CASE entry has no END, so the depth error
    // must also come before the parser looks for one.
    const std::string nested[] = {
        "SELECT " + repeat("(", depth) + "1" + repeat(")", depth) + " FROM DUAL",
        "SELECT " + repeat("- ", depth) + "1 FROM DUAL",
        "SELECT 1 FROM DUAL WHERE " + repeat("NOT ", depth) + "1 = 1",
        "SELECT " + repeat("CASE WHEN 1 = 1 THEN ", depth) + "1 FROM DUAL",
        "SELECT 1 FROM DUAL WHERE 1 IN " + repeat("(SELECT 1 FROM DUAL WHERE 1 IN ", depth) +
            "(1)" + repeat(")", depth),
    };
    for (const std::string& sql : nested) {
        try {
            translate(sql, plantCatalog());
            ADD_FAILURE() << "accepted nesting of depth " << depth;
        } catch (const TranslationError& e) {
            EXPECT_EQ(std::string(e.what()), "statement nested too deeply");
        }
    }
    // Nesting the module could plausibly send still translates.
    const std::string fifty = "SELECT " + repeat("(", 50) + "1" + repeat(")", 50) + " X FROM DUAL";
    // The limit is 200, one fiftieth of the depth above, so 50 levels are well within it.
    EXPECT_NO_THROW(translate(fifty, plantCatalog()));
}

TEST(TranslatorHostileInput, NestedDecodesCannotGrowTheOutputWithoutBound) {
    // Each level writes the level below once per search value: 2^200 copies if unchecked.
    std::string decode = "x";
    // 150 levels stay under the nesting limit of 200, so the size check is what has to stop this
    // one. The searches :a and :b are not literals, so DECODE repeats its argument for each, and
    // 20 levels already mean 2^20, about a million, copies of x. The input itself is only some 3
    // KB long.
    for (int i = 0; i < 150; ++i)
        decode = "DECODE(" + decode + ", :a, 1, :b, 2)";
    try {
        translate("SELECT " + decode + " FROM DUAL", plantCatalog());
        FAIL() << "translated";
    } catch (const TranslationError& e) {
        EXPECT_EQ(std::string(e.what()), "statement too large once translated");
    }
}

TEST(TranslatorHostileInput, MegabyteStatementTranslates) {
    // Half a megabyte of select list, half of WHERE chain.
    std::string sql = "SELECT a";
    // Adds about 65,000 select items. They stand side by side, so they must not count toward the
    // nesting limit.
    while (sql.size() < (1u << 19))
        sql += ", a || b";
    sql += " FROM t WHERE a = 1";
    // Adds more than 23,000 AND and OR pairs on one level. A parser that went one call deeper per
    // term would run into the depth limit or use up the stack.
    while (sql.size() < (1u << 20))
        sql += " AND b = 'x' OR c = :P";
    const Translation t = translate(sql, plantCatalog());
    // Each a || b grows from 6 characters to the 16 of ORA_CONCAT(A, B), so a shorter result would
    // mean that items were lost.
    EXPECT_GT(t.sql.size(), sql.size());
    // The searched text is 9 characters long, so finding its last occurrence 9 from the end proves
    // that the output runs to the final condition and was not cut off.
    EXPECT_EQ(t.sql.rfind("OR C = :P"), t.sql.size() - 9);
}

TEST(TranslatorHostileInput, RandomBytesGiveAnErrorOrATranslation) {
    // The fixed seed gives the same inputs in each run, so a failing round can be repeated.
    // Changing the order or number of the random() calls below changes all later inputs.
    std::mt19937 random(8431);
    // Letters of common keywords, punctuation the lexer treats specially, and two bytes outside
    // plain text. Characters are drawn singly, so whole keywords turn up just by chance.
    const std::string alphabet = "SELECT FROM WHERE ()(+),.'\"|:*/-=<>ANDORNOT\x01\xff\n ";
    for (int round = 0; round < 2000; ++round) {
        // Odd rounds start with SELECT to get past the check of the statement's first word and
        // into the expression parser. Even rounds also test that first check, and with a length of
        // 0 the empty statement.
        std::string sql = round % 2 ? "SELECT " : "";
        const std::size_t length = random() % 200;
        // Every third round draws from all 256 byte values, NUL included, and the others from the
        // alphabet. Combined with the prefix this gives four kinds of input, since the two choices
        // repeat every six rounds.
        for (std::size_t i = 0; i < length; ++i)
            sql += round % 3 ? alphabet[random() % alphabet.size()]
                             : static_cast<char>(random() % 256);
        try {
            // A translation that succeeds must contain some SQL; input with nothing to translate
            // has to end in an error instead.
            EXPECT_FALSE(translate(sql, plantCatalog()).sql.empty());
        } catch (const TranslationError&) {
            // the expected outcome for most of them; any other exception fails the test
        }
    }
}

} // namespace
} // namespace r10::db::sqlite
