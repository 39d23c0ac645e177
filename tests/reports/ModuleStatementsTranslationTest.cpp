// Every statement the report module sends translates, and the translation is valid for the
// embedded engine: it prepares against the plant tables with the session's functions and binds
// the parameters by their upper-case names. The master, item and lookup statements also run on
// a small plant day whose rows are known.

#include "reports/ModuleStatements.h"
#include "db/OracleTranslatorTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace r10::db::sqlite {
namespace {

namespace st = test::statements;
using Rows = std::vector<test::TranslatorTestEngine::Row>;

// The columns the module's statements name, with the server's declared types.
constexpr const char* kPlantTables = R"SQL(
CREATE TABLE HISTORICO_ABERTURA_CAMARA(ID_HISTORICO_ABERTURA_CAMARA NUMBER, ID_LINHA_PRODUCAO NUMBER,
  ID_CAMARA NUMBER, ID_ENTIDADE_FUNCIONARIO NUMBER, DATA_ABATE DATE, DATA_ABERTURA_CAMARA DATE,
  DATA_FECHAMENTO_CAMARA DATE, MATURACAO NUMBER(1,0), DATA_INICIO_COLETA DATE, DATA_FIM_COLETA DATE);
CREATE TABLE HISTORICO_ABERTURA_CAMARA_ITEM(ID_HISTORICO_ABERTURA_CAMARA NUMBER,
  ID_REGISTRO_ABATE NUMBER, BANDA NUMBER(1,0), VALOR_PH NUMBER(4,2),
  RESULTADO_CLASSIFICACAO VARCHAR2(2), ID_DESTINO_ABATE NUMBER);
CREATE TABLE REGISTRO_ABATE(ID_REGISTRO_ABATE NUMBER, ID_LOTE_ABATE NUMBER, PROCEDENCIA_PH NUMBER,
  PROCEDENCIA_PH_B NUMBER, RESULTADO_CLASSIFICACAO VARCHAR2(2), CODIGO_EMPRESA NUMBER, ID_DIA NUMBER,
  SEQUENCIA_ABATE NUMBER(5,0), NUMERO_BRINCO VARCHAR2(20), ID_TIPIFICACAO NUMBER);
CREATE TABLE LOTE_ABATE(ID_LOTE_ABATE NUMBER, ID_DESTINO_ABATE NUMBER, SEQUENCIA NUMBER(4,0),
  ID_ORDEM_COMPRA_GADO NUMBER, DATA DATE);
CREATE TABLE DIA(ID_DIA NUMBER, NUMERO_DIA VARCHAR2(20));
CREATE TABLE DESTINO_ABATE(ID_DESTINO_ABATE NUMBER, SIGLA VARCHAR2(5), DESCRICAO VARCHAR2(40),
  CLASSIFICACAO_RASTREABILIDADE VARCHAR2(5), MINIMO_PH NUMBER(4,2), LIMITE_PH NUMBER(4,2),
  MINIMO_PH_MATURADO NUMBER(4,2), LIMITE_PH_MATURADO NUMBER(4,2), TIPO_DESTINO VARCHAR2(1),
  ATIVO NUMBER(1,0), PRIORIDADE NUMBER);
CREATE TABLE TIPIFICACAO_GADO(ID_TIPIFICACAO_GADO NUMBER, GRAXARIA NUMBER(1,0),
  MOTIVO_DESCLASSIFICACAO VARCHAR2(40));
CREATE TABLE PARAMETROS(CODIGO_EMPRESA NUMBER, OBSERVACAO_CHECAGEM_PH VARCHAR2(200),
  UTILIZA_DESCLASSIFICACAO_BANDA NUMBER(1,0), DATA_EMISSAO_RELATORIO NUMBER(1,0));
CREATE TABLE MOTIVO_DESCLASSIFICACAO(CODIGO VARCHAR2(10), DESCRICAO VARCHAR2(60));
CREATE TABLE ORDEM_COMPRA_GADO(ID_ORDEM_COMPRA_GADO NUMBER, CODIGO_EMPRESA NUMBER);
CREATE TABLE LINHA_PRODUCAO(ID_LINHA_PRODUCAO NUMBER, CODIGO_EMPRESA NUMBER, DESCRICAO VARCHAR2(40),
  SIF VARCHAR2(10), LOCAL_PRODUCAO VARCHAR2(40), ATIVA NUMBER(1,0), TIPO_PROCESSO VARCHAR2(1));
CREATE TABLE CAMARA(ID_CAMARA NUMBER, CODIGO_CAMARA NUMBER(5,0), NUMERO_CAMARA NUMBER(5,0),
  DESCRICAO VARCHAR2(40), ATIVO NUMBER(1,0), TIPO_CAMARA VARCHAR2(1));
CREATE TABLE ENDERECO_ALMOXARIFADO(CODIGO_ALMOXARIFADO NUMBER, ID_CAMARA NUMBER);
CREATE TABLE ALMOXARIFADO(CODIGO_ALMOXARIFADO NUMBER, CODIGO_EMPRESA NUMBER);
CREATE TABLE EMPRESA(CODIGO_EMPRESA NUMBER, SIF VARCHAR2(10), CIDADE VARCHAR2(40), UF VARCHAR2(2),
  LOGOTIPO BLOB);
CREATE TABLE ENTIDADE(ID_ENTIDADE NUMBER, CODIGO_ENTIDADE NUMBER, NOME VARCHAR2(60));
CREATE TABLE CLAUSULA_IN(CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));
)SQL";

// Server functions and packages the statements call, as stubs; a few return fixed texts.
void registerServerStubs(test::TranslatorTestEngine& engine) {
    // SQLite resolves function names while it prepares a statement, so a statement that calls an
    // unregistered name fails before it runs. These six are registered without a text because no
    // expectation below reads what they return; they only have to exist.
    for (const char* name : {"KAVRO_SET_NLS_PARAMETERS", "KAVRO_PKG_KAVRO_SET_EMPRESA",
                             "KAVRO_PERMISSAO_EMPRESA", "KAVRO_HORAS", "KAVRO_DIFERENCA_DATA_HORA",
                             "KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL"})
        engine.stub(name);
    // The company in session. It matches company 1 in the rows of the small plant day, so
    // statements that filter by the session's company find them.
    engine.stub("KAVRO_PKG_KAVRO_GET_EMPRESA", "1");
    engine.stub("KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO", "UE");
    // This text and the next one show up in the lot lookup: lot 3 is listed as "( 3 )Fulano -
    // Fazenda". Changing either stub changes that expected row.
    engine.stub("KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE", "Fulano");
    engine.stub("KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE", "Fazenda");
}

// One case of the parameterized test. The statement is held as a std::string because some entries
// are constants and others are put together by a function when the table is initialised. The
// parameter names are written without the leading colon.
struct ModuleStatement {
    const char* name;
    std::string sql;
    std::vector<std::string> parameters; // upper case, in any order
};

// GoogleTest finds this operator through the namespace of ModuleStatement and prints a failing
// case by its name. Without it the failure message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ModuleStatement& s) {
    return os << s.name;
}

// The fixture holds no engine of its own; the test body builds one per statement, so no table or
// stub carries over from one case to the next.
class EveryModuleStatement : public testing::TestWithParam<ModuleStatement> {};

// Nothing is executed here. Preparing is enough to prove the syntax and to resolve each table,
// column and function name, which is why the plant tables must exist and the stubs must be
// registered before the statement is prepared.
TEST_P(EveryModuleStatement, TranslatesToValidEngineSql) {
    test::TranslatorTestEngine engine;
    engine.exec(kPlantTables);
    registerServerStubs(engine);
    const Translation t = translate(GetParam().sql, test::plantCatalog());
    std::vector<std::string> parameters;
    // An empty text means that the statement prepared. The same call fills in the parameter names
    // the engine found, and the translated statement is printed on failure because the engine's
    // message refers to that text and not to the one in the table.
    EXPECT_EQ(engine.prepareError(t.sql, &parameters), "") << t.sql;
    std::vector<std::string> expected;
    // The engine reports names with their prefix, so "CHAVE" in the table is compared as ":CHAVE".
    // The comparison is case-sensitive: a statement written with :Pesquisa passes only if the
    // translation turns it into :PESQUISA.
    for (const std::string& p : GetParam().parameters)
        expected.push_back(":" + p);
    // The engine numbers parameters by their first appearance in the text, while the table lists
    // them in no fixed order. Sorting both sides leaves only the names to compare, and a missing
    // or surplus name still fails.
    std::sort(parameters.begin(), parameters.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parameters, expected);
}

// These three lists are copied into kModuleStatements when that table is initialised. Objects in
// one source file are initialised in the order of their definitions, so the lists have to stay
// above the table.
const std::vector<std::string> kMasterParameters = {"SITUACAO",           "ID_LINHA_PRODUCAO",
                                                    "DATA_ABATE",         "FILTRARCAMARA",
                                                    "FILTRARPROCEDENCIA", "FILTRARLOTE"};
// The item template takes the opening and the chamber as parameters. The itemQuery form writes
// both as lists into the statement's text, so only the three filters are left to bind there.
const std::vector<std::string> kOpeningParameters = {
    "SITUACAO", "ID_HISTORICO_ABERTURA_CAMARA", "FILTRARPROCEDENCIA", "FILTRARLOTE", "ID_CAMARA"};
const std::vector<std::string> kFilterParameters = {"SITUACAO", "FILTRARPROCEDENCIA",
                                                    "FILTRARLOTE"};

// Add a line here for each new statement. The arguments are sample values, some of them awkward on
// purpose to the translator: a quoted role text with a space and an apostrophe, a chamber list
// with a repeated number, an empty date, and a search parameter in mixed case.
const ModuleStatement kModuleStatements[] = {
    {"SetRole", st::setRole("\"Role Pass'word\""), {}},
    {"SetNlsParameters", st::kSetNlsParameters, {}},
    {"SetEmpresa", st::kSetEmpresa, {"EMPRESA"}},
    {"CompanyLogo", st::kCompanyLogo, {}},
    {"ServerClock", st::kServerClock, {}},
    {"ClearKey", st::kClearKey, {"CHAVE"}},
    {"InsertKeyNumber", st::kInsertKeyNumber, {"CHAVE", "DADOS"}},
    {"InsertKeyDate", st::kInsertKeyDate, {"CHAVE", "DADOS"}},
    {"InsertKeyText", st::kInsertKeyText, {"CHAVE", "DADOS"}},
    {"InsertKeyTextQuantity", st::kInsertKeyTextQuantity, {"CHAVE", "HABILITACAO", "QTDE"}},
    {"EmissionDateOption", st::kEmissionDateOption, {"CODIGO_EMPRESA"}},
    {"MasterQuery", st::kMasterQuery, kMasterParameters},
    {"ItemQueryTemplate", st::kItemQueryTemplate, kOpeningParameters},
    {"ItemQuery", st::itemQuery("101,102,103", "5,5,9"), kFilterParameters},
    {"LineList", st::kLineListQuery, {}},
    {"Lots", st::kLotsQuery, kFilterParameters},
    {"Total", st::kTotalQuery, kFilterParameters},
    {"Anomalies", st::kAnomaliesQuery, kMasterParameters},
    {"Legend", st::kLegendQuery, {}},
    {"AnomalyLegend", st::kAnomalyLegendQuery, {}},
    {"DestinationLookup", st::kDestinationLookup, {}},
    {"LotLookup", st::lotLookup("1", "01/02/2024"), {}},
    {"ChamberLookup", st::chamberLookup("1", "01/02/2024"), {}},
    {"ChamberLookupWithoutDate", st::chamberLookup("1", ""), {}},
    {"MultiSelectionSearch",
     st::multiSelectionWrapper(st::kDestinationLookup, "WHERE Upper(\"Descrição\") LIKE :PESQUISA",
                               "AND ATIVO = 1"),
     {"PESQUISA"}},
    {"MultiSelectionSearchOnANumber",
     st::multiSelectionWrapper(st::lotLookup("1", "01/02/2024"), "WHERE \"Sequência\" >= :Pesquisa",
                               ""),
     {"PESQUISA"}},
    {"SingleSelectionSearchAndOrder",
     st::singleSelectionWrapper(st::chamberLookup("1", "01/02/2024"),
                                "WHERE Lower(\"Descrição\") LIKE '%' || :PESQUISA || '%'",
                                "Código"),
     {"PESQUISA"}},
};
// The name becomes the suffix of the test's name, so each entry needs a unique one made of
// letters, digits and underscores only; GoogleTest refuses a repeated name or one with a space in
// it.
INSTANTIATE_TEST_SUITE_P(Module, EveryModuleStatement, testing::ValuesIn(kModuleStatements),
                         [](const auto& info) { return std::string(info.param.name); });

// One company, one line, one chamber opened on 01/02/2024 (day 45323) with two carcasses: the
// first with both sides and no identification document, the second with one side, a document
// and a result other than "EX". The opening has no employee.
class SmallPlantDay : public testing::Test {
protected:
    // The tables come first, then the stubs, then the rows. The rows go straight to the engine in
    // its own SQL without passing through the translator, so a fault in translation can't change
    // the data that the tests compare with.
    void SetUp() override {
        engine.exec(kPlantTables);
        registerServerStubs(engine);
        // Dates are stored as day numbers with the time as a fraction: 45323.25 is six in the
        // morning of day 45323 and 45324.25 the same hour one day later. Values follow the column
        // order of the CREATE TABLE statements, so a column added there must be added here too.
        // Destination 41 is the inactive one, and carcass 61 reads 5.9, above the limit of 5.8.
        engine.exec(R"SQL(
INSERT INTO EMPRESA VALUES (1, '123', 'Cidade', 'MS', NULL);
INSERT INTO PARAMETROS VALUES (1, 'obs', 0, 1);
INSERT INTO LINHA_PRODUCAO VALUES (10, 1, 'Linha', NULL, NULL, 1, 'M');
INSERT INTO CAMARA VALUES (20, 7, 7, 'Camara 7', 1, 'C');
INSERT INTO ALMOXARIFADO VALUES (90, 1);
INSERT INTO ENDERECO_ALMOXARIFADO VALUES (90, 20);
INSERT INTO HISTORICO_ABERTURA_CAMARA VALUES (30, 10, 20, NULL, 45323, 45323.25, 45324.25, 0,
  NULL, NULL);
INSERT INTO DESTINO_ABATE VALUES (40, 'UE', 'Europa', 'X', 5.4, 5.8, NULL, NULL, 'P', 1, 1),
  (41, 'CN', 'China', NULL, NULL, NULL, NULL, NULL, 'P', 0, 2);
INSERT INTO ORDEM_COMPRA_GADO VALUES (95, 1);
INSERT INTO LOTE_ABATE VALUES (50, 40, 3, 95, 45323);
INSERT INTO TIPIFICACAO_GADO VALUES (70, 0, NULL);
INSERT INTO DIA VALUES (80, 'D-80');
INSERT INTO REGISTRO_ABATE VALUES (60, 50, NULL, NULL, 'EX', 1, NULL, 1, '555', 70),
  (61, 50, NULL, NULL, 'NC', 1, 80, 2, '556', 70);
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM VALUES (30, 60, 1, 5.6, 'EX', 40),
  (30, 60, 2, 5.7, 'EX', 40), (30, 61, 1, 5.9, 'NC', 40);
)SQL");
    }

    // The rows of a statement as column name -> cell maps.
    std::vector<std::map<std::string, std::string>>
    named(const std::string& sql, const std::vector<test::TranslatorTestEngine::Param>& params) {
        // Rows come back as cells by position, so the names are asked for separately and paired by
        // index. Two columns with the same name would leave only the later cell in the map.
        const std::vector<std::string> names = engine.columnNames(sql);
        std::vector<std::map<std::string, std::string>> result;
        for (const auto& row : engine.query(sql, params)) {
            std::map<std::string, std::string> cells;
            for (std::size_t i = 0; i < names.size(); ++i)
                cells[names[i]] = row[i];
            result.push_back(std::move(cells));
        }
        return result;
    }

    // Numbers are passed as text, and the slaughter date as its day number, the form in which the
    // rows hold it. Situation 0 stands for conforming, 1 for not conforming and 2 for both. The
    // three filter flags at 0 leave the key lists in CLAUSULA_IN unused.
    static std::vector<test::TranslatorTestEngine::Param> masterParams(int situation,
                                                                       int chamberFilter = 0) {
        return {{"SITUACAO", std::to_string(situation)},
                {"ID_LINHA_PRODUCAO", "10"},
                {"DATA_ABATE", "45323"},
                {"FILTRARCAMARA", std::to_string(chamberFilter)},
                {"FILTRARPROCEDENCIA", "0"},
                {"FILTRARLOTE", "0"}};
    }

    // GoogleTest builds a new fixture for each test, so keys that one test inserts into
    // CLAUSULA_IN are gone in the next.
    test::TranslatorTestEngine engine;
};

// The opening's employee is NULL and ENTIDADE has no rows, so an inner join would drop the
// opening. The one row expected here proves that the outer join survives the translation.
TEST_F(SmallPlantDay, MasterQueryKeepsTheOpeningWithoutEmployee) {
    const auto rows = named(st::kMasterQuery, masterParams(2));
    ASSERT_EQ(rows.size(), 1u);
    const auto& r = rows[0];
    EXPECT_EQ(r.at("ID_HISTORICO_ABERTURA_CAMARA"), "30");
    // The test engine gives a NULL cell as the text "NULL", not as an empty string.
    EXPECT_EQ(r.at("NOME_ENTIDADE"), "NULL");
    EXPECT_EQ(r.at("SIF"), "Serviço de Inspeção Federal - 123 - Cidade-MS");
    EXPECT_EQ(r.at("DESCRICAO_CAMARA"), "7 - Camara 7");
    EXPECT_EQ(r.at("USUARIO"), "TESTER");
    EXPECT_EQ(r.at("DESC_MATURACA"), "SEM MATURAÇÃO");
    EXPECT_EQ(r.at("SITUACAO_FILTRO"), "Todas");
    EXPECT_EQ(r.at("OBSERVACAO_CHECAGEM_PH"), "obs");
    EXPECT_EQ(r.at("TOTAL_CABECAS_CAMARA"), "2"); // two carcasses, one with a single side read
}

TEST_F(SmallPlantDay, MasterQuerySituationAndChamberFilters) {
    // Carcass 60 has the result "EX" and carcass 61 "NC", so each of the first two situations
    // counts one head and the third counts both. The opening itself is listed in all three cases;
    // only the caption and the count change.
    struct {
        int situation;
        const char* caption;
        const char* heads;
    } cases[] = {{0, "Conforme", "1"}, {1, "Não Conforme", "1"}, {2, "Todas", "2"}};
    for (const auto& c : cases) {
        const auto rows = named(st::kMasterQuery, masterParams(c.situation));
        ASSERT_EQ(rows.size(), 1u) << c.situation;
        EXPECT_EQ(rows[0].at("SITUACAO_FILTRO"), c.caption);
        EXPECT_EQ(rows[0].at("TOTAL_CABECAS_CAMARA"), c.heads);
    }
    // Key 2 holds the chambers to keep. They are given by number, not by ID_CAMARA: 8 matches no
    // chamber and empties the result, while 7 is the number of the chamber whose id is 20. After
    // the second insert the list holds 8 and 7, and one match is enough.
    engine.exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 8)");
    EXPECT_TRUE(named(st::kMasterQuery, masterParams(2, 1)).empty());
    engine.exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 7)");
    EXPECT_EQ(named(st::kMasterQuery, masterParams(2, 1)).size(), 1u);
}

TEST_F(SmallPlantDay, ItemQueryListsEachHalfCarcassInOrder) {
    const std::string sql = st::itemQuery("30", "20");
    const std::vector<std::string> names = engine.columnNames(sql);
    // The server names a column without an alias after its expression, in upper case and without
    // spaces. The translated statement has to give exactly the same name, or a lookup by that name
    // would miss the column.
    EXPECT_NE(std::find(names.begin(), names.end(),
                        "MAX(T.LOTE)OVER(PARTITIONBYT.LOTE,T.SEQUENCIAL,T.BANDAORDERBYT.LOTE,T."
                        "SEQUENCIAL,T.BANDA)"),
              names.end());
    const auto rows =
        named(sql, {{"SITUACAO", "2"}, {"FILTRARPROCEDENCIA", "0"}, {"FILTRARLOTE", "0"}});
    ASSERT_EQ(rows.size(), 3u);
    // Each line holds the sequence, the side, the identification and the two joined. Side 1 is
    // shown as A and 2 as B. Carcass 60 has no document and shows its ear tag 555; carcass 61 has
    // ear tag 556 but shows its document D-80.
    const char* expected[][4] = {
        {"1", "A", "555", "1-A"}, {"1", "B", "555", "1-B"}, {"2", "A", "D-80", "2-A"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("LOTE"), "3");
        EXPECT_EQ(rows[i].at("SEQUENCIAL"), expected[i][0]);
        EXPECT_EQ(rows[i].at("BANDA"), expected[i][1]);
        EXPECT_EQ(rows[i].at("NUMERO_DIA"), expected[i][2]); // ear tag when no document
        EXPECT_EQ(rows[i].at("SEQUENCIA_ABATE"), expected[i][3]);
        EXPECT_EQ(rows[i].at("STATUS"), "UE");
        EXPECT_EQ(rows[i].at("PROCEDENCIA"), "UE");
        // This total counts sides, not animals: two of carcass 60 and one of carcass 61. The
        // master statement gives 2 for the same opening. The total is repeated on each row.
        EXPECT_EQ(rows[i].at("TOTAL_CABECAS"), "3");
    }
}

TEST_F(SmallPlantDay, LookupsCompareTheDateTextWithDateColumns) {
    // The date is day first, so the text has to be read as day 45323 to match the opening. The
    // next day and an empty text both give no row, not an error.
    EXPECT_EQ(engine.query(st::chamberLookup("1", "01/02/2024")),
              (Rows{{"0", "7", "Camara 7", "1"}}));
    EXPECT_TRUE(engine.query(st::chamberLookup("1", "02/02/2024")).empty());
    EXPECT_TRUE(engine.query(st::chamberLookup("1", "")).empty());
    // The lot's date column holds 45323 as well. The last cell joins the lot's sequence with the
    // texts of the two stubs.
    EXPECT_EQ(engine.query(st::lotLookup("1", "01/02/2024")),
              (Rows{{"0", "3", "( 3 )Fulano - Fazenda"}}));
    // Chambers already listed (key 1) are left out.
    engine.exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 7)");
    EXPECT_TRUE(engine.query(st::chamberLookup("1", "01/02/2024")).empty());
}

TEST_F(SmallPlantDay, WrappedLookupSearchesByTheQuotedColumnName) {
    const std::string sql = st::multiSelectionWrapper(
        st::kDestinationLookup, "WHERE Upper(\"Descrição\") LIKE :PESQUISA", "AND ATIVO = 1");
    // The pattern is in upper case because the condition compares it with Upper of the
    // description. It reaches the engine as a bound text, marked by the third field, which the
    // numeric parameters above leave at its default.
    EXPECT_EQ(engine.query(sql, {{"PESQUISA", "%EUR%", false}}),
              (Rows{{"0", "UE", "Europa", "1"}}));
    EXPECT_TRUE(engine.query(sql, {{"PESQUISA", "%CHI%", false}}).empty()); // inactive
    // Aliases in quotes keep their accents and case through the wrapper, which is what lets the
    // search condition name "Descrição". ATIVO has no quotes.
    EXPECT_EQ(engine.columnNames(sql),
              (std::vector<std::string>{"SEL", "Destino", "Descrição", "ATIVO"}));
}

} // namespace
} // namespace r10::db::sqlite
