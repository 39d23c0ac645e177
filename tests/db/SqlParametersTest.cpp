/*
 * Checks that sqlParameterNames finds a statement's parameters from its text alone and returns
 * them upper-cased, without repeats and in order of first appearance.
 */
#include "db/SqlParameters.h"

#include <gtest/gtest.h>

namespace r10::db {
namespace {

struct ParameterCase {
    const char* sql;
    QStringList names;
};

class SqlParameters : public testing::TestWithParam<ParameterCase> {};

TEST_P(SqlParameters, FindsNamesOutsideLiteralsAndComments) {
    EXPECT_EQ(sqlParameterNames(QString::fromUtf8(GetParam().sql)), GetParam().names);
}

// In the first case :A, :b and :a give A and B, because :a repeats :A. A doubled quote does not
// end a literal, and a literal or comment left open hides the rest of the text. Neither := nor ::
// starts a name, and accented letters belong to one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlParameters,
    testing::Values(ParameterCase{"SELECT :A, :b FROM T WHERE Y = :a", {"A", "B"}},
                    ParameterCase{
                        "WHERE H.ID = :Id_Historico_Abertura_Camara AND C.ID = :id_camara",
                        {"ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA"}},
                    ParameterCase{"SELECT ':X' FROM DUAL WHERE Z = :Y", {"Y"}},
                    ParameterCase{"SELECT 'it''s :X', :Z FROM T", {"Z"}},
                    ParameterCase{"SELECT \"A:B\" FROM T", {}},
                    ParameterCase{"-- :X is not used\nSELECT :Y FROM T", {"Y"}},
                    ParameterCase{"SELECT /* :X */ 1 FROM T /* :Z never closed", {}},
                    ParameterCase{"BEGIN v := :V; END;", {"V"}},
                    ParameterCase{"SELECT a::text FROM t", {}},
                    ParameterCase{"SELECT 'unterminated :X", {}},
                    ParameterCase{"SELECT :Código FROM T", {"CÓDIGO"}},
                    ParameterCase{"DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave", {"CHAVE"}},
                    ParameterCase{"SELECT TO_CHAR(D, 'HH24:MI') FROM T", {}}));

} // namespace
} // namespace r10::db
