// The server's semantics that translated statements keep, shown by running them on an
// in-memory engine with tiny test versions of the session functions.

#include "db/OracleTranslatorTestEngine.h"

#include <gtest/gtest.h>

namespace r10::db::sqlite {
namespace {

using Rows = std::vector<test::TranslatorTestEngine::Row>;

// Tests of this fixture send server SQL to engine.query and compare the rows as text, with NULL
// written as the word NULL. Each test has a new engine, so changes do not carry over.
class TranslatorSemantics : public testing::Test {
protected:
    void SetUp() override {
        // A is declared REAL, so its 1 and 2 come back as 1.0 and 2.0. Row 2 holds the NULL that
        // the DECODE, NVL and ordering tests depend on.
        engine.exec("CREATE TABLE T(ID INTEGER, A REAL);"
                    "INSERT INTO T VALUES (1, 1), (2, NULL), (3, 2)");
    }

    test::TranslatorTestEngine engine;
};

TEST_F(TranslatorSemantics, DecodeMatchesNullWithNull) {
    EXPECT_EQ(engine.query("SELECT ID, DECODE(A, NULL, 'null', 1, 'one', 'other') FROM T "
                           "ORDER BY ID"),
              (Rows{{"1", "one"}, {"2", "null"}, {"3", "other"}}));
    // With literal search values NULL falls to the default; without one it gives NULL.
    EXPECT_EQ(engine.query("SELECT ID, DECODE(A, 1, 'one', 'other'), DECODE(A, 1, 'one') FROM T "
                           "ORDER BY ID"),
              (Rows{{"1", "one", "one"}, {"2", "other", "NULL"}, {"3", "other", "NULL"}}));
}

TEST_F(TranslatorSemantics, DecodeEvaluatesOnlyTheResultItReturns) {
    // The call to KAVRO.FAILS() sits in the branch not taken: the default in the first DECODE and
    // the result for 1 in the second. A translation that evaluated its arguments up front would
    // run it.
    EXPECT_EQ(engine.query("SELECT DECODE(1, 1, 'x', KAVRO.FAILS()), DECODE(2, 1, KAVRO.FAILS(), "
                           "'y') "
                           "FROM DUAL"),
              (Rows{{"x", "y"}}));
}

TEST_F(TranslatorSemantics, NvlReplacesNullOnly) {
    EXPECT_EQ(engine.query("SELECT NVL(A, 0), NVL2(A, 'set', 'unset') FROM T ORDER BY ID"),
              (Rows{{"1.0", "set"}, {"0", "unset"}, {"2.0", "set"}}));
}

TEST_F(TranslatorSemantics, DivisionIsDecimal) {
    // SQLite divides two integers as integers, which would make 5/2 equal 2 and 7/2*2 equal 6.
    // Each division of a chain must be decimal: 1/4/2 is 0.25/2 = 0.125, and the count of 3 gives
    // 1.5.
    EXPECT_EQ(engine.query("SELECT 5/2, 4/2, 7/2*2, 1/4/2, COUNT(*)/2 FROM T"),
              (Rows{{"2.5", "2.0", "7.0", "0.125", "1.5"}}));
}

TEST_F(TranslatorSemantics, ConcatenationTreatsNullAsEmptyAndWritesPlainNumbers) {
    // SQLite's own || gives NULL as soon as one side is NULL. Here the NULL adds nothing, and the
    // REAL value 2.0 is written as 2, so the pieces a, 3 and 2 make a32.
    EXPECT_EQ(engine.query("SELECT 'a' || NULL || ID || A, NULL || NULL, 'x' || '' FROM T "
                           "WHERE ID = 3"),
              (Rows{{"a32", "NULL", "x"}}));
}

// In SQLite || binds tighter than + and *, so untouched text would give 1 + 23 = 24 for the first
// column and 2 * 34 = 68 for the third.
TEST_F(TranslatorSemantics, ConcatenationHasThePrecedenceOfAddition) {
    // (1 + 2) || 3 and ('1' || '2') + 3, not 1 + (2 || 3) and 1 || (2 + 3).
    EXPECT_EQ(engine.query("SELECT 1 + 2 || 3, 1 || 2 + 3, 2 * 3 || 4 FROM DUAL"),
              (Rows{{"33", "15", "64"}}));
}

TEST_F(TranslatorSemantics, OrderByPutsNullsLastAscendingAndFirstDescending) {
    // SQLite sorts NULL as the smallest value, first ascending and last descending, so the
    // translation has to reverse both placements. Row 2 is the one with NULL.
    EXPECT_EQ(engine.query("SELECT ID FROM T ORDER BY A"), (Rows{{"1"}, {"3"}, {"2"}}));
    EXPECT_EQ(engine.query("SELECT ID FROM T ORDER BY A DESC"), (Rows{{"2"}, {"3"}, {"1"}}));
}

TEST_F(TranslatorSemantics, EmptyTextIsNull) {
    EXPECT_EQ(engine.query("SELECT COUNT(*) FROM T WHERE '' IS NULL"), (Rows{{"3"}}));
    EXPECT_EQ(engine.query("SELECT COUNT(*) FROM T WHERE NVL('', 'x') = 'x'"), (Rows{{"3"}}));
}

TEST_F(TranslatorSemantics, SessionBuiltinsWithoutParentheses) {
    // The engine supplies fixed values for both names. 45323.5 is noon on 1 February 2024 as a day
    // count.
    EXPECT_EQ(engine.query("SELECT USER, SYSDATE FROM DUAL"), (Rows{{"TESTER", "45323.5"}}));
}

class TranslatorOuterJoin : public TranslatorSemantics {
protected:
    // This replaces the base SetUp without calling it, so table T does not exist here. H has one
    // row that matches E, one with a NULL key and one whose key 99 is absent; C knows 7 but not
    // the 8 of row 3.
    void SetUp() override {
        engine.exec("CREATE TABLE H(ID NUMBER, E_ID NUMBER, C NUMBER);"
                    "CREATE TABLE E(ID NUMBER, NOME VARCHAR2(20), ATIVO NUMBER);"
                    "CREATE TABLE C(ID NUMBER, NOME VARCHAR2(20));"
                    "INSERT INTO H VALUES (1, 10, 7), (2, NULL, 7), (3, 99, 8);"
                    "INSERT INTO E VALUES (10, 'Ana', 1), (11, 'Bia', 0);"
                    "INSERT INTO C VALUES (7, 'Sete')");
    }
};

TEST_F(TranslatorOuterJoin, KeepsRowsWithoutAMatchOnEitherSideOfTheComparison) {
    // One expected list serves both spellings, because the side of the comparison that carries (+)
    // decides which table is optional, not the order of the tables or operands.
    const Rows expected{{"1", "Ana"}, {"2", "NULL"}, {"3", "NULL"}};
    EXPECT_EQ(engine.query("SELECT H.ID, E.NOME FROM H, E WHERE H.E_ID = E.ID (+) ORDER BY H.ID"),
              expected);
    EXPECT_EQ(engine.query("SELECT H.ID, E.NOME FROM E, H WHERE E.ID(+) = H.E_ID ORDER BY H.ID"),
              expected);
}

TEST_F(TranslatorOuterJoin, ConditionsOnTheOuterTableJoinAndOthersFilter) {
    // E.ATIVO(+) = 0 only narrows the match, so rows stay; H.ID > 1 filters them.
    EXPECT_EQ(engine.query("SELECT H.ID, E.NOME FROM H, E WHERE H.E_ID = E.ID(+) AND "
                           "E.ATIVO(+) = 0 AND H.ID > 1 ORDER BY H.ID"),
              (Rows{{"2", "NULL"}, {"3", "NULL"}}));
    // The same condition without (+) filters after the join, as on the server.
    EXPECT_EQ(engine.query("SELECT H.ID FROM H, E WHERE H.E_ID = E.ID(+) AND E.ATIVO = 1"),
              (Rows{{"1"}}));
}

TEST_F(TranslatorOuterJoin, TwoOuterTablesInOneBlock) {
    // E and C stand before H in the FROM list although both join to it, so the joins cannot simply
    // follow the written order.
    EXPECT_EQ(engine.query("SELECT H.ID, E.NOME, C.NOME FROM E, C, H WHERE H.E_ID = E.ID(+) "
                           "AND C.ID(+) = H.C ORDER BY H.ID"),
              (Rows{{"1", "Ana", "Sete"}, {"2", "NULL", "Sete"}, {"3", "NULL", "NULL"}}));
}

class TranslatorDates : public TranslatorSemantics {
protected:
    void SetUp() override {
        // The day counts are 1 February 2024, 2 February, and 2 February at noon. Row 3 lets the
        // tests tell a date from a date with a time.
        engine.exec("CREATE TABLE HISTORICO(ID NUMBER, DATA_ABATE DATE);"
                    "INSERT INTO HISTORICO VALUES (1, 45323), (2, 45324), (3, 45324.5)");
    }
};

TEST_F(TranslatorDates, DateTextComparesAsADate) {
    // The text is read day first: 1 February is 45323 and matches row 1. Read month first it would
    // be 2 January, 45293, and match nothing.
    EXPECT_EQ(engine.query("SELECT ID FROM HISTORICO WHERE DATA_ABATE = '01/02/2024'"),
              (Rows{{"1"}}));
    EXPECT_EQ(engine.query("SELECT ID FROM HISTORICO WHERE DATA_ABATE > '01/02/2024' ORDER BY ID"),
              (Rows{{"2"}, {"3"}}));
    EXPECT_EQ(engine.query("SELECT ID FROM HISTORICO WHERE DATA_ABATE = '02/02/2024 12:00:00'"),
              (Rows{{"3"}}));
}

TEST_F(TranslatorDates, EmptyDateMatchesNothing) {
    // An empty text counts as NULL, and a comparison with NULL is not true for any row.
    EXPECT_TRUE(engine.query("SELECT ID FROM HISTORICO WHERE DATA_ABATE = ''").empty());
}

TEST_F(TranslatorDates, InvalidDateTextFailsWithTheServerConversionError) {
    try {
        // February 2024 has 29 days. The failed conversion must surface as an exception carrying
        // the server's code, since an empty result would look like a valid search without hits.
        engine.query("SELECT ID FROM HISTORICO WHERE DATA_ABATE = '30/02/2024'");
        FAIL() << "an invalid date was compared";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01839"), std::string::npos) << e.what();
    }
}

TEST_F(TranslatorSemantics, DeleteWithoutFromRemovesOnlyTheKey) {
    engine.exec("CREATE TABLE CLAUSULA_IN(CHAVE NUMBER, NUMERO NUMBER);"
                "INSERT INTO CLAUSULA_IN VALUES (2, 1), (2, 2), (3, 1)");
    // The table was created without a schema and is addressed with one, so the translation must
    // resolve the prefix. The key is bound as CHAVE although the statement writes :Chave.
    engine.query("DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"CHAVE", "2"}});
    EXPECT_EQ(engine.query("SELECT CHAVE, NUMERO FROM KAVRO.CLAUSULA_IN"), (Rows{{"3", "1"}}));
}

TEST_F(TranslatorSemantics, BlockCallsTheProcedureWithItsParameter) {
    // The dotted call KAVRO.PKG_KAVRO.SET_EMPRESA becomes one function name joined by underscores,
    // which is the name stubbed here. The row holding done shows that the block ran that call.
    engine.stub("KAVRO_PKG_KAVRO_SET_EMPRESA", "done");
    EXPECT_EQ(
        engine.query("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;", {{"EMPRESA", "12"}}),
        (Rows{{"done"}}));
}

} // namespace
} // namespace r10::db::sqlite
