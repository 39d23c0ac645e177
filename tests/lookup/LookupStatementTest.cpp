/*
 * Pins the exact lines of the SQL that the lookup functions build around a caller's statement. The
 * caller's text is one untouched list entry inside a derived table, and two marker comments after
 * it show where the search condition and the ordering go. Some tests build a whole statement in
 * one call; others build a pick list and then edit the same list in place, so there the calls
 * build on each other. No database is involved: only strings are compared.
 */
#include "lookup/LookupStatement.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace r10::lookup {
namespace {

// The trailing line comment would swallow a closing parenthesis on the same line, so the expected
// lists keep the parenthesis in an entry of its own.
const QString kSql = QStringLiteral("select 0 SEL, x \"Nome\" from t -- a comment");

TEST(LookupStatementTest, MultiSelectionWrapsTheStatementUnderTheMarkers) {
    EXPECT_EQ(wrappedStatement(kSql),
              (QStringList{"SELECT T.*  FROM (", kSql, ") T ", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"}));

    const QString condition = QStringLiteral("WHERE Upper(\"Nome\") LIKE :VALOR_PESQUISA");
    EXPECT_EQ(wrappedSearchStatement(kSql, condition, std::nullopt),
              (QStringList{"SELECT T.*  FROM (", kSql, ") T ", "/* Clausula WHERE */", condition,
                           "/* Clausula ORDER BY */"}));
    // The ORDER BY marker is itself just an SQL comment, so the AND line after it still continues
    // the WHERE condition.
    EXPECT_EQ(wrappedSearchStatement(kSql, condition, QStringLiteral("AND ATIVO = 1")),
              (QStringList{"SELECT T.*  FROM (", kSql, ") T ", "/* Clausula WHERE */", condition,
                           "/* Clausula ORDER BY */", "AND ATIVO = 1"}));
}

TEST(LookupStatementTest, ActiveLineFollowsTheTwoBoxes) {
    EXPECT_EQ(activeConditionLine(QStringLiteral("ATIVO"), true, false),
              QStringLiteral("AND ATIVO = 1"));
    EXPECT_EQ(activeConditionLine(QStringLiteral("SITUACAO"), false, true),
              QStringLiteral("AND SITUACAO = 0"));
    // Both boxes ticked cancel each other out: no condition, hence an empty string.
    EXPECT_EQ(activeConditionLine(QStringLiteral("ATIVO"), true, true), QString());
}

TEST(LookupStatementTest, PickListOrdersByTheTrimmedQuotedField) {
    // A blank field trims to nothing, so the list ends at the marker with no ORDER BY line.
    EXPECT_EQ(pickListStatement(kSql, QStringLiteral("  ")),
              (QStringList{"SELECT * FROM (", kSql, ")", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"}));
    // Trimming leaves Nome "1"; each inner quote is doubled and the whole is quoted, which gives
    // three quotes at the end.
    EXPECT_EQ(pickListStatement(kSql, QStringLiteral(" Nome \"1\" ")).last(),
              QStringLiteral("ORDER BY \"Nome \"\"1\"\"\""));
}

TEST(LookupStatementTest, SearchAndOrderingReplaceOnlyTheirOwnPart) {
    QStringList lines = pickListStatement(kSql, QStringLiteral("Nome"));
    replaceSearchCondition(lines, QStringLiteral("WHERE a = :VALOR_PESQUISA"));
    // The second condition must overwrite the first; two WHERE lines in a row would be invalid
    // SQL.
    replaceSearchCondition(lines, QStringLiteral("WHERE b = :VALOR_PESQUISA"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", kSql, ")", "/* Clausula WHERE */",
                                  "WHERE b = :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                  "ORDER BY \"Nome\""}));

    replaceOrdering(lines, QStringLiteral("Código"));
    replaceOrdering(lines, QStringLiteral("x\"y"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", kSql, ")", "/* Clausula WHERE */",
                                  "WHERE b = :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                  "ORDER BY \"x\"\"y\""}));
}

TEST(LookupStatementTest, MarkersInsideTheCallersStatementAreNotTheDialogs) {
    // The caller's own text may carry the marker comments; the dialog's are the last ones.
    const QString sql = QStringLiteral("select a /* Clausula WHERE */ /* Clausula ORDER BY */ "
                                       "from t");
    // An empty field gives no ordering line, so both calls below insert a line instead of
    // replacing one.
    QStringList lines = pickListStatement(sql, QString());
    replaceSearchCondition(lines, QStringLiteral("WHERE a = :VALOR_PESQUISA"));
    replaceOrdering(lines, QStringLiteral("A"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                                  "WHERE a = :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                  "ORDER BY \"A\""}));

    // Without a marker there is no place for the condition, and the call throws rather than leave
    // the statement unfiltered.
    QStringList withoutMarkers = {QStringLiteral("select 1 from dual")};
    EXPECT_THROW(replaceSearchCondition(withoutMarkers, QStringLiteral("WHERE 1 = 1")),
                 std::logic_error);
}

} // namespace
} // namespace r10::lookup
