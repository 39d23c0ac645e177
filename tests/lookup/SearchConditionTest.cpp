/*
 * Checks how a typed search becomes SQL, without a database. comparisonFor turns an operator and a
 * text into the right-hand side and the value to bind; searchCondition puts a quoted column name,
 * folded if asked, in front of it. What the user types ends up in the bound value, and the only
 * outside text in the SQL line is the column name, which quotedName escapes.
 */
#include "lookup/SearchCondition.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace r10::lookup {
namespace {

// The fields are in the order of the initialisers below: test name, operator, typed text, expected
// SQL, expected bound value. The name becomes part of the gtest name, so it must be unique and
// made of letters, digits or underscores.
struct ComparisonCase {
    const char* name;
    const char* operador;
    const char* valor;
    const char* sql;
    const char* bound;
};

class PredicadoTest : public ::testing::TestWithParam<ComparisonCase> {};

// The texts are trimmed before the wildcards are added: "  Boi " with "Iniciado" binds "Boi%", and
// three blanks with "Contendo" leave just "%%".
TEST_P(PredicadoTest, ComparesAgainstTheBoundValue) {
    const ComparisonCase& c = GetParam();
    const Comparison comparison =
        comparisonFor(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
    EXPECT_EQ(comparison.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(comparison.value, QString::fromUtf8(c.bound));
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperator, PredicadoTest,
    ::testing::Values(
        ComparisonCase{"StartsWith", "Iniciado", "  Boi ", "LIKE :VALOR_PESQUISA", "Boi%"},
        ComparisonCase{"EndsWith", "Finalizado", "Boi", "LIKE :VALOR_PESQUISA", "%Boi"},
        ComparisonCase{"Contains", "Contendo", "Boi", "LIKE :VALOR_PESQUISA", "%Boi%"},
        ComparisonCase{"ContainsBlank", "Contendo", "   ", "LIKE :VALOR_PESQUISA", "%%"},
        ComparisonCase{"Equal", "=", " 12 ", "= :VALOR_PESQUISA", "12"},
        ComparisonCase{"Less", "<", "12", "< :VALOR_PESQUISA", "12"},
        ComparisonCase{"LessOrEqual", "<=", "12", "<= :VALOR_PESQUISA", "12"},
        ComparisonCase{"Greater", ">", "12", "> :VALOR_PESQUISA", "12"},
        ComparisonCase{"GreaterOrEqual", ">=", "12", ">= :VALOR_PESQUISA", "12"},
        ComparisonCase{"Different", "<>", "12", "<> :VALOR_PESQUISA", "12"},
        // Wildcards typed by the user keep their meaning; quotes, comment and
        // statement separators are only characters of the bound value.
        ComparisonCase{"UserWildcards", "Iniciado", "5_%", "LIKE :VALOR_PESQUISA", "5_%%"},
        ComparisonCase{"HostileText", "=", "x' OR '1'='1' --;", "= :VALOR_PESQUISA",
                       "x' OR '1'='1' --;"}),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

// The SQL word itself is refused too: "LIKE" is not an entry of the operator list, and neither is
// an empty operator.
TEST(PredicadoTest, RefusesAnOperatorOutsideTheList) {
    EXPECT_THROW(comparisonFor(QString(), QStringLiteral("x")), std::invalid_argument);
    EXPECT_THROW(comparisonFor(QStringLiteral("LIKE"), QStringLiteral("x")), std::invalid_argument);
}

// Folding has to reach accented letters, so "Países" becomes "PAÍSES". If column and value were
// folded differently, rows that match would not be found.
TEST(SearchConditionTest, CaseModeFoldsColumnAndValueAlike) {
    const QString column = QStringLiteral("Descrição");
    const QString text = QStringLiteral(" Países árabes ");

    const SearchCondition upper =
        searchCondition(column, CaseMode::Maiusculas, QStringLiteral("Contendo"), text);
    EXPECT_EQ(upper.line, QStringLiteral("WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA"));
    EXPECT_EQ(upper.value, QStringLiteral("%PAÍSES ÁRABES%"));

    const SearchCondition lower =
        searchCondition(column, CaseMode::Minusculas, QStringLiteral("Iniciado"), text);
    EXPECT_EQ(lower.line, QStringLiteral("WHERE Lower(\"Descrição\") LIKE :VALOR_PESQUISA"));
    EXPECT_EQ(lower.value, QStringLiteral("países árabes%"));

    const SearchCondition exact =
        searchCondition(column, CaseMode::Identico, QStringLiteral("="), text);
    EXPECT_EQ(exact.line, QStringLiteral("WHERE \"Descrição\" = :VALOR_PESQUISA"));
    EXPECT_EQ(exact.value, QStringLiteral("Países árabes"));
}

// Doubling keeps a quote inside the name: a"b" becomes "a""b""", where the last quote closes the
// name. The third case would otherwise end the name early and add an OR to the condition.
TEST(SearchConditionTest, ColumnNamesAreQuotedWithInnerQuotesDoubled) {
    EXPECT_EQ(quotedName(QStringLiteral("ATIVO")), QStringLiteral("\"ATIVO\""));
    EXPECT_EQ(quotedName(QStringLiteral("a\"b\"")), QStringLiteral("\"a\"\"b\"\"\""));
    EXPECT_EQ(searchCondition(QStringLiteral("x\") OR (\"y"), CaseMode::Identico,
                              QStringLiteral("="), QStringLiteral("1"))
                  .line,
              QStringLiteral("WHERE \"x\"\") OR (\"\"y\" = :VALOR_PESQUISA"));
}

} // namespace
} // namespace r10::lookup
