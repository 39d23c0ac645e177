// The report's statements, unchanged, through the real embedded driver and translator against a
// small plant whose answers are worked out by hand.

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/OracleTranslatorStatements.h"
#include "db/Query.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace r10::plantdb::test {
namespace {

namespace sql = r10::test::statements;
using db::ValueKind;

// Dates are day numbers counted from 30/12/1899, with the time of day as the fraction: 46370.75 is
// 18:00 on this day. The fixture writes the same number out as a literal, so the two must change
// together.
constexpr int kDay = 46370; // 14/12/2026

// Company 1 (SIF 4507, Campo Grande-MS) has line 1 'ABATE' (process M) and line 2 'DESOSSA'
// (process D); company 2 has line 3 with its own SIF and place; company 3, on which the user has
// no permission, has line 4. Chambers 1 and 2 are active of type 'C', chamber 3 is inactive,
// chamber 4 is of type 'S'. On 14/12/2026 line 1 opened chamber 1 twice (openings 10, without
// maturation, and 11, with it), chamber 2 once (12), chambers 3 and 4 once each (13, 14);
// opening 15 is chamber 2 on the day before.
//
// Carcass  seq lot(seq, destination)  result  opening  sides
//   100     1   7 EU                   EX       10      A 5.60  B 5.70
//   101     2   8 CHN, side B to MI    MI       10      A 5.90  B 6.20  (rendering typing)
//   102     3   7 EU                   none     11      A 5.50  B 5.50
//   103     4   7 EU                   EX       12      A 5.60  B 5.60  (A: anomalies 12, 15)
//   104     5   7 EU                   EX       13      ...
//   105     6   7 EU                   EX       14      ...
//   106     1   7 EU                   EX       15      (the day before)
constexpr const char* kFixture = R"SQL(
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) VALUES
  (1, 'Frigorífico Teste', '4507', 'Campo Grande', 'MS'), (2, 'Filial', '2583', 'Rio Verde', 'GO'),
  (3, 'Curtume', NULL, 'Três Lagoas', 'MS');
INSERT INTO USUARIO_EMPRESA VALUES ('QUALIDADE', 1), ('QUALIDADE', 2);
INSERT INTO PARAMETROS VALUES (1, 1, 1, 'Checar em 24 h'), (2, 0, 0, NULL);
INSERT INTO LINHA_PRODUCAO VALUES (1, 1, 'ABATE', 1, 'M', NULL, NULL),
  (2, 1, 'DESOSSA', 1, 'D', NULL, NULL), (3, 2, 'ABATE RV', 1, 'M', '9999', 'Rio Verde-GO'),
  (4, 3, 'CURTUME', 1, 'M', NULL, NULL);
INSERT INTO CAMARA VALUES (1, 101, '01', 'Resfriamento 01', 'C', 1, 400),
  (2, 102, '02', 'Resfriamento 02', 'C', 1, 400), (3, 103, '03', 'Antiga', 'C', 0, 400),
  (4, 104, '04', 'Sequestro', 'S', 1, 40);
INSERT INTO ALMOXARIFADO VALUES (10, 1, 'Câmaras Frias', 1), (20, 2, 'Câmaras RV', 1);
INSERT INTO ENDERECO_ALMOXARIFADO VALUES (1, 10, 1, NULL), (2, 10, 2, NULL), (3, 10, 3, NULL),
  (4, 10, 4, NULL);
INSERT INTO ENTIDADE VALUES (50, 1001, 'Marcos Souza Lima', 'F', NULL, NULL, NULL),
  (51, 1002, 'João Batista Ferreira', 'P', NULL, NULL, NULL);
INSERT INTO PROPRIEDADE_RURAL VALUES (60, 'Fazenda Santa Rita', 51, 'Coxim', 'MS');
INSERT INTO ORDEM_COMPRA_GADO VALUES (70, 1, 901, 46360, 51, 60, 5), (71, 1, 902, 46360, 51, 60, 1);
INSERT INTO DESTINO_ABATE VALUES
  (1, 'EU', 'União Europeia', 'P', 1, 1, 'A', 5.40, 5.80, 5.40, 5.90),
  (3, 'CHN', 'China', 'P', 1, 3, 'C', 5.40, 6.00, NULL, 6.10),
  (7, 'MI', 'Mercado Interno', 'M', 1, 9, NULL, NULL, NULL, NULL, NULL);
INSERT INTO LOTE_ABATE VALUES (1, 7, 46370, 70, 1, 5), (2, 8, 46370, 71, 3, 1),
  (3, 7, 46369, NULL, 1, 1);
INSERT INTO DIA VALUES (1, '105350012345678', 46300);
INSERT INTO TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, GRAXARIA, MOTIVO_DESCLASSIFICACAO) VALUES
  (1, 0, NULL), (2, 1, 'Graxaria - contusão generalizada');
INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (12, 'pH acima do limite', 1),
  (15, 'Contaminação fecal', 1), (17, 'Abscesso vacinal', 1);
INSERT INTO HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, ID_LINHA_PRODUCAO, ID_CAMARA,
  ID_ENTIDADE_FUNCIONARIO, DATA_ABATE, DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA, MATURACAO)
  VALUES (10, 1, 1, 50, 46370, 46370.6076388889, 46371.7118055556, 0),
         (11, 1, 1, NULL, 46370, 46370.75, 46372.5, 1),
         (12, 1, 2, 50, 46370, 46370.7, 46371.8, 0),
         (13, 1, 3, 50, 46370, 46370.7, 46371.8, 0),
         (14, 1, 4, 50, 46370, 46370.7, 46371.8, 0),
         (15, 1, 2, 50, 46369, 46369.7, 46370.8, 0);
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  ID_DIA, NUMERO_BRINCO, ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO, PROCEDENCIA_PH,
  PROCEDENCIA_PH_B) VALUES
  (100, 1, 1, 1, 1, 'BR0000000100', 1, 'EX', NULL, NULL),
  (101, 1, 2, 2, NULL, 'BR0000000101', 2, 'MI', NULL, 7),
  (102, 1, 3, 1, NULL, 'BR0000000102', 1, NULL, NULL, NULL),
  (103, 1, 4, 1, NULL, 'BR0000000103', 1, 'EX', NULL, NULL),
  (104, 1, 5, 1, NULL, 'BR0000000104', 1, 'EX', NULL, NULL),
  (105, 1, 6, 1, NULL, 'BR0000000105', 1, 'EX', NULL, NULL),
  (106, 1, 1, 3, NULL, 'BR0000000106', 1, 'EX', NULL, NULL);
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE) VALUES
  (1, 10, 100, 1, 5.60, 'EX', 1), (2, 10, 100, 2, 5.70, 'EX', 1),
  (3, 10, 101, 1, 5.90, 'GR', 3), (4, 10, 101, 2, 6.20, 'GR', 7),
  (5, 11, 102, 1, 5.50, NULL, 1), (6, 11, 102, 2, 5.50, NULL, 1),
  (7, 12, 103, 1, 5.60, 'MI', 1), (8, 12, 103, 2, 5.60, 'EX', 1),
  (9, 13, 104, 1, 5.60, 'EX', 1), (10, 13, 104, 2, 5.60, 'EX', 1),
  (11, 14, 105, 1, 5.60, 'EX', 1), (12, 14, 105, 2, 5.60, 'EX', 1),
  (13, 15, 106, 1, 5.60, 'EX', 1), (14, 15, 106, 2, 5.60, 'EX', 1);
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE,
  CODIGO_MOTIVO) VALUES (1, 103, 1, 'PH', 12), (2, 103, 1, 'PH', 15);
)SQL";

// Tests log on as the module does and read one plant that the whole suite shares. The statements
// they run write to the numbered key lists but not to the plant tables; a test that changed a
// plant table would change the hand-worked answers of the tests after it.
class PlantStatements : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and MasterFilters is a suite of its own, so it fills a
    // fresh plant for itself through the same static pointer.
    static void SetUpTestSuite() {
        plant_ = new PlantFile;
        plant_->open().execute(kFixture);
    }
    static void TearDownTestSuite() { delete plant_; }

    // A connection with the module's session set-up (role, regional parameters, company).
    std::unique_ptr<db::Connection> connect(const QString& company = "1") {
        // The order inside the callback matters: the role comes first because plant tables cannot
        // be read without it, as the last test shows, and the company comes last. The callback
        // captures nothing, so the company reaches it as a connection parameter, and a failure in
        // it comes out of open().
        auto connection = std::make_unique<db::Connection>(db::sqlite::createEmbeddedDriver());
        connection->setDatabase(QString::fromStdString(plant_->path()));
        connection->setUserName(QString::fromStdString(kTestCredentials.user));
        connection->setPassword(QString::fromStdString(kTestCredentials.password));
        connection->setParameter("DEFAULT COMPANY", company);
        connection->setAfterConnect([](db::Connection& c) {
            // The role password is passed with its double quotes already around it, as the
            // statement's quoted form needs.
            db::Query role(c, {QString::fromStdString(
                                  sql::setRole("\"" + kTestCredentials.rolePassword + "\""))});
            role.exec();
            db::Query nls(c, {sql::kSetNlsParameters});
            nls.exec();
            db::Query company(c, {sql::kSetEmpresa});
            company.bindFloat("empresa", c.parameter("DEFAULT COMPANY").toDouble());
            company.exec();
        });
        connection->open();
        return connection;
    }

    // Replaces the list stored under a key, which the report's statements read as a filter. The
    // old entries are cleared first, so calling it with an empty vector leaves the key empty. Text
    // and numbers go in through different insert statements, chosen value by value.
    void fillKey(db::Connection& c, int key, const std::vector<db::Value>& values) {
        db::Query clear(c, {sql::kClearKey});
        clear.bindInt("Chave", key);
        clear.exec();
        for (const db::Value& value : values) {
            db::Query insert(c, {value.isText() ? sql::kInsertKeyText : sql::kInsertKeyNumber});
            insert.bindInt("CHAVE", key);
            insert.bind("DADOS", value);
            insert.exec();
        }
    }

    // Finds a column by its exact name. When it is absent the test is marked failed but goes on
    // with column 0, so checks that follow such a failure may compare the wrong column.
    static int column(const db::ResultSet& result, const QString& name) {
        for (size_t i = 0; i < result.fields.size(); ++i)
            if (result.fields[i].name == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no column " << name.toStdString();
        return 0;
    }
    static QString text(const db::ResultSet& result, size_t row, const QString& name) {
        return result.rows.at(row).at(static_cast<size_t>(column(result, name))).toString();
    }
    // The reference points into the result set, so the result must be held in a variable for as
    // long as the value is used. A row past the end throws instead of reading beyond the rows.
    static const db::Value& value(const db::ResultSet& result, size_t row, const QString& name) {
        return result.rows.at(row).at(static_cast<size_t>(column(result, name)));
    }

    static inline PlantFile* plant_ = nullptr;
};

db::ResultSet master(db::Connection& c, int situation, int chambers, int destinations, int lots) {
    db::Query query(c, {sql::kMasterQuery});
    query.bindFloat("ID_LINHA_PRODUCAO", 1);
    query.bindDate("DATA_ABATE", kDay);
    query.bindInt("SITUACAO", situation);
    query.bindInt("FILTRARCAMARA", chambers);
    query.bindInt("FILTRARPROCEDENCIA", destinations);
    query.bindInt("FILTRARLOTE", lots);
    return query.open();
}

// Six openings are in the fixture and three must remain: 13 falls out for its inactive chamber, 14
// for its chamber type and 15 for its date.
TEST_F(PlantStatements, MasterQueryGivesOneRowPerOpeningOfActiveCoolingChambers) {
    auto c = connect();
    const db::ResultSet rows = master(*c, 2, 0, 0, 0);
    ASSERT_EQ(rows.rows.size(), 3u);

    // Openings 10 and 11 are both of chamber 1 and the test takes no view of their order, so rows
    // are looked up by opening instead of by position.
    std::map<double, size_t> byOpening;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        byOpening[value(rows, i, "ID_HISTORICO_ABERTURA_CAMARA").toDouble()] = i;
    // Three rows and three distinct keys together rule out an opening that appears twice while
    // another is lost.
    ASSERT_EQ(byOpening.size(), 3u);
    // The map is sorted by opening, so its last entry is opening 12, the one in chamber 2, and its
    // row index must be 2.
    EXPECT_EQ(byOpening.rbegin()->second, 2u) << "ordered by chamber: opening 12 is last";
    const size_t first = byOpening.at(10);
    const size_t second = byOpening.at(11);

    EXPECT_EQ(text(rows, first, "DESCRICAO_CAMARA"), "01 - Resfriamento 01");
    EXPECT_EQ(text(rows, 2, "DESCRICAO_CAMARA"), "02 - Resfriamento 02");
    EXPECT_EQ(text(rows, first, "SIF"), "Serviço de Inspeção Federal - 4507 - Campo Grande-MS");
    EXPECT_EQ(text(rows, first, "DESCRICAO_LINHA"), "ABATE");
    // Closed at 46370.6076 (14:35) and opened at 46371.7118 (17:05 the next day): 1.10417 days, or
    // 26 hours and 30 minutes. The hours run past 24 instead of starting again.
    EXPECT_EQ(text(rows, first, "TOTAL_HORAS"), "26:30");
    EXPECT_EQ(text(rows, first, "DESC_MATURACA"), "SEM MATURAÇÃO");
    EXPECT_EQ(text(rows, second, "DESC_MATURACA"), "MATURAÇÃO");
    EXPECT_EQ(text(rows, first, "NOME_ENTIDADE"), "Marcos Souza Lima");
    // Opening 11 has no employee. Its row must still come back, with a null name, so the employee
    // may not be a condition for the opening to be listed.
    EXPECT_TRUE(value(rows, second, "NOME_ENTIDADE").isNull());
    EXPECT_EQ(text(rows, first, "USUARIO"), "QUALIDADE");
    EXPECT_EQ(text(rows, first, "SITUACAO_FILTRO"), "Todas");
    EXPECT_EQ(text(rows, first, "OBSERVACAO_CHECAGEM_PH"), "Checar em 24 h");
    // Half-carcass rows of both openings of chamber 1 (4 + 2), halved.
    EXPECT_EQ(value(rows, first, "TOTAL_CABECAS_CAMARA").toDouble(), 3.0);
    // Opening 12 holds two sides, which make one head. Opening 15 put two more sides in the same
    // chamber the day before; counting them would give 2.
    EXPECT_EQ(value(rows, 2, "TOTAL_CABECAS_CAMARA").toDouble(), 1.0);

    // The declared server types reach the client as the type-mapping rules say.
    EXPECT_EQ(value(rows, first, "ID_HISTORICO_ABERTURA_CAMARA").kind(), ValueKind::Float64);
    EXPECT_EQ(value(rows, first, "DATA_ABATE").kind(), ValueKind::DateTime);
    EXPECT_EQ(value(rows, first, "MATURACAO").kind(), ValueKind::Int8);
    // The date comes back as the whole day number, with no time of day added on the way.
    EXPECT_EQ(value(rows, first, "DATA_ABATE").toDouble(), kDay);
}

// One filter setting and the openings it must leave. An empty list means that filter is switched
// off, not that it matches nothing.
struct FilterCase {
    const char* what;
    int situation;
    // These are chamber codes, not row ids: 102 is the chamber whose id is 2.
    std::vector<int> chambers;         // key 2
    std::vector<QString> destinations; // key 3
    // These are lot numbers, not row ids: lot 8 is the row with id 2.
    std::vector<int> lots;             // key 4
    std::set<double> openings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FilterCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.what;
}

class MasterFilters : public PlantStatements, public ::testing::WithParamInterface<FilterCase> {};

// Results are compared as sets, so neither the order of the rows nor a repeated opening matters
// here; the test of the unfiltered statement checks the row count.
TEST_P(MasterFilters, KeepTheOpeningsWithAMatchingCarcass) {
    const FilterCase& f = GetParam();
    auto c = connect();
    auto asValues = [](const auto& list) {
        std::vector<db::Value> values;
        for (const auto& v : list) {
            // The branch has to be chosen at compile time: text() and int32() take different
            // types, and the branch not taken would not compile for the other element type.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                values.push_back(db::Value::text(v));
            else
                values.push_back(db::Value::int32(v));
        }
        return values;
    };
    // The keys are refilled even when a case does not use them, so a list the case leaves empty is
    // empty in the database too.
    fillKey(*c, 2, asValues(f.chambers));
    fillKey(*c, 3, asValues(f.destinations));
    fillKey(*c, 4, asValues(f.lots));
    // Each flag follows whether its list has entries. The absent lot 99 therefore still switches
    // the lot filter on, and no opening is left.
    const db::ResultSet rows = master(*c, f.situation, f.chambers.empty() ? 0 : 1,
                                      f.destinations.empty() ? 0 : 1, f.lots.empty() ? 0 : 1);
    std::set<double> openings;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        openings.insert(value(rows, i, "ID_HISTORICO_ABERTURA_CAMARA").toDouble());
    EXPECT_EQ(openings, f.openings);
}

// The carcass's own result decides, not that of a side: side A of carcass 103 has MI, yet opening
// 12 is not among the non-conforming ones because the carcass has EX. In the combined case opening
// 11 also matches chamber 101, EU and lot 7, but its carcass is unclassified, so situation 0 drops
// it.
INSTANTIATE_TEST_SUITE_P(
    HandMadePlant, MasterFilters,
    ::testing::Values(
        FilterCase{"conforming: results EX only", 0, {}, {}, {}, {10, 12}},
        FilterCase{"non-conforming: other results, not the unclassified", 1, {}, {}, {}, {10}},
        FilterCase{"chamber filter through key 2", 2, {102}, {}, {}, {12}},
        FilterCase{
            "destination filter through key 3 (side A's destination)", 2, {}, {"CHN"}, {}, {10}},
        FilterCase{"lot filter through key 4", 2, {}, {}, {8}, {10}},
        FilterCase{"lot filter with an absent lot", 2, {}, {}, {99}, {}},
        FilterCase{"filters combine", 0, {101}, {"EU"}, {7}, {10}}));

TEST_F(PlantStatements, ItemQueryListsEachHalfCarcassWithItsDestinationsAndAnomalies) {
    auto c = connect();
    // The two lists run in parallel, openings first and their chamber ids second: 10 and 11 are in
    // chamber 1, 12 is in chamber 2. Their sides add up to 4 + 2 + 2 = 8 rows.
    db::Query query(*c, {QString::fromStdString(sql::itemQuery("10,11,12", "1,1,2"))});
    query.bindInt("SITUACAO", 2);
    query.bindInt("FILTRARPROCEDENCIA", 0);
    query.bindInt("FILTRARLOTE", 0);
    const db::ResultSet rows = query.open();
    ASSERT_EQ(rows.rows.size(), 8u);

    struct Expected {
        QString sequence; // SEQUENCIA_ABATE: sequence "-" band
        double opening;
        QString destination;
        QString identification;
        QString status;
        QString anomalies;
    };
    // Carcass 100 alone has a DIA row, so its number identifies it and the others fall back to
    // their ear tag. Destination and anomalies belong to the side: 2-A and 2-B differ in
    // destination, and the two codes on 4-A leave 4-B untouched. Carcass 102 gets a status
    // although it has no result yet.
    const std::vector<Expected> expected = {
        {"1-A", 10, "EU", "105350012345678", "EU, CHN", ""},
        {"1-B", 10, "EU", "105350012345678", "EU, CHN", ""},
        {"2-A", 10, "CHN", "BR0000000101", "Graxaria - contusão generalizada", ""},
        {"2-B", 10, "MI", "BR0000000101", "Graxaria - contusão generalizada", ""},
        {"3-A", 11, "EU", "BR0000000102", "EU, CHN", ""},
        {"3-B", 11, "EU", "BR0000000102", "EU, CHN", ""},
        {"4-A", 12, "EU", "BR0000000103", "", "12, 15"},
        {"4-B", 12, "EU", "BR0000000103", "EU, CHN", ""},
    };
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString sequence = text(rows, i, "SEQUENCIA_ABATE");
        const auto match = std::find_if(expected.begin(), expected.end(),
                                        [&](const Expected& e) { return e.sequence == sequence; });
        // This must stop the test, since the checks below read through the match. Rows are matched
        // by sequence and band, so their order is not tested.
        ASSERT_NE(match, expected.end()) << sequence.toStdString();
        SCOPED_TRACE(sequence.toStdString());
        EXPECT_EQ(value(rows, i, "ID_HISTORICO_ABERTURA_CAMARA").toDouble(), match->opening);
        EXPECT_EQ(text(rows, i, "PROCEDENCIA"), match->destination);
        EXPECT_EQ(text(rows, i, "NUMERO_DIA"), match->identification);
        EXPECT_EQ(text(rows, i, "STATUS"), match->status);
        EXPECT_EQ(text(rows, i, "ANOMALIAS"), match->anomalies);
    }
    EXPECT_EQ(value(rows, 0, "LOTE").kind(), ValueKind::Int16);
    EXPECT_EQ(value(rows, 0, "VALOR_PH").kind(), ValueKind::Float64);
}

// A destination has two pairs of pH limits, and the opening's maturation flag chooses the pair: EU
// accepts 5.40 to 5.80 without maturation and 5.40 to 5.90 with it.
TEST_F(PlantStatements, LegendWritesThePhRangeOfTheOpeningsMaturation) {
    auto c = connect();
    fillKey(*c, 5, {db::Value::text("EU"), db::Value::text("CHN"), db::Value::text("MI")});
    auto legend = [&](double opening, double chamber) {
        db::Query query(*c, {sql::kLegendQuery});
        query.bindFloat("ID_CAMARA", chamber);
        query.bindFloat("ID_HISTORICO_ABERTURA_CAMARA", opening);
        return query.open();
    };
    const db::ResultSet plain = legend(10, 1);
    ASSERT_EQ(plain.rows.size(), 2u) << "MI has no traceability classification";
    EXPECT_EQ(text(plain, 0, "DESCRICAO"), "EU - União Europeia");
    EXPECT_EQ(text(plain, 0, "PH"), ">= 5,40 E <= 5,80");
    EXPECT_EQ(text(plain, 0, "DESCRICAO_PH"), "pH Aceito");
    EXPECT_EQ(text(plain, 1, "DESCRICAO"), "CHN - China");
    EXPECT_EQ(text(plain, 1, "PH"), ">= 5,40 E <= 6,00");

    const db::ResultSet matured = legend(11, 1);
    // CHN has an upper limit for maturation (6.10) but no lower one, so it drops out of the legend
    // of a matured opening and EU is left alone.
    ASSERT_EQ(matured.rows.size(), 1u);
    EXPECT_EQ(text(matured, 0, "PH"), ">= 5,40 E <= 5,90");
    EXPECT_EQ(text(matured, 0, "DESCRICAO_PH"), "pH Aceito Maturacao");
}

// Opening 10 holds both sides of carcasses 100 and 101, so the counts are of sides, not heads: two
// approved, two rejected, and the total of 4 repeated on each row.
TEST_F(PlantStatements, TotalsCountTheOpeningsHalfCarcassesByStatus) {
    auto c = connect();
    db::Query query(*c, {sql::kTotalQuery});
    query.bindFloat("Id_Historico_Abertura_Camara", 10);
    query.bindFloat("id_camara", 1);
    query.bindInt("SITUACAO", 2);
    query.bindInt("FILTRARPROCEDENCIA", 0);
    query.bindInt("FILTRARLOTE", 0);
    const db::ResultSet rows = query.open();
    std::map<QString, std::pair<QString, double>> byStatus;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        byStatus[text(rows, i, "STATUS")] = {text(rows, i, "SITUACAO"),
                                             value(rows, i, "QUANTIDADE").toDouble()};
        EXPECT_EQ(value(rows, i, "QTDE_TOTAL").toDouble(), 4.0);
    }
    // Checked before the lookups below, because operator[] adds an empty entry for a missing
    // status. It also catches an empty result, for which the loop checks nothing.
    EXPECT_EQ(byStatus.size(), 2u);
    EXPECT_EQ(byStatus["EU, CHN"], std::make_pair(QString("Número de Carcaças Aprovadas:"), 2.0));
    EXPECT_EQ(byStatus["Graxaria - contusão generalizada"],
              std::make_pair(QString("Número de Carcaças Reprovadas:"), 2.0));
}

// Three of the fixture's lines belong to companies 1 and 2, which the user may see, but DESOSSA is
// left out as process D. CURTUME is missing because it belongs to company 3. The company is set
// while connecting, so each list needs a new connection.
TEST_F(PlantStatements, LineListPutsTheWorkingCompanyFirstAndHidesOtherCompanies) {
    auto lines = [&](const QString& company) {
        auto c = connect(company);
        db::Query query(*c, {sql::kLineListQuery});
        const db::ResultSet rows = query.open();
        QStringList names;
        for (size_t i = 0; i < rows.rows.size(); ++i)
            names << text(rows, i, "DESCRICAO");
        return names;
    };
    EXPECT_EQ(lines("1"), (QStringList{"ABATE", "ABATE RV"}));
    EXPECT_EQ(lines("2"), (QStringList{"ABATE RV", "ABATE"}));
}

TEST_F(PlantStatements, LookupsLeaveOutWhatIsAlreadyListed) {
    auto c = connect();
    // Despite its name, this joins the second and third columns of each row with a bar and passes
    // over the first.
    auto firstColumn = [&](const std::string& statement) {
        db::Query query(*c, {QString::fromStdString(statement)});
        const db::ResultSet rows = query.open();
        QStringList values;
        for (const db::Row& row : rows.rows)
            values << row.at(1).toString() + "|" + row.at(2).toString();
        return values;
    };
    // With 101 already listed, the inactive chamber 103 is still offered, though the main
    // statement leaves its opening out; 104, of type S, is not. A day without openings offers
    // nothing.
    fillKey(*c, 1, {db::Value::int32(101)});
    EXPECT_EQ(firstColumn(sql::chamberLookup("1", "14/12/2026")),
              (QStringList{"102|Resfriamento 02", "103|Antiga"}));
    EXPECT_EQ(firstColumn(sql::chamberLookup("1", "01/01/2026")), QStringList{});

    // Lot 8 is listed already, which leaves lot 7 of that day. The lot 7 of the day before must
    // not add a second row. The supplier and farm in the text come through the lot's purchase
    // order.
    fillKey(*c, 4, {db::Value::int32(8)});
    EXPECT_EQ(firstColumn(sql::lotLookup("1", "14/12/2026")),
              QStringList{"7|( 7 )João Batista Ferreira - Fazenda Santa Rita"});

    // EU is listed already, and MI is not offered although it is not in the list, so CHN is the
    // one left.
    fillKey(*c, 3, {db::Value::text("EU")});
    EXPECT_EQ(firstColumn(sql::kDestinationLookup), QStringList{"CHN|China"});
}

TEST_F(PlantStatements, ReasonsLegendCountsEachCodeOccurrence) {
    auto c = connect();
    db::Query clear(*c, {sql::kClearKey});
    clear.bindInt("Chave", 6);
    clear.exec();
    // One row goes in for each occurrence, with quantity 1, and the statement adds them up: code
    // 12 comes twice and gives 2. Reason 17 exists but is not in the list, so it gets no row.
    for (const char* code : {"12", "15", "12", "99"}) {
        db::Query insert(*c, {sql::kInsertKeyTextQuantity});
        insert.bindInt("CHAVE", 6);
        insert.bindText("HABILITACAO", code);
        insert.bindFloat("QTDE", 1);
        insert.exec();
    }
    db::Query query(*c, {sql::kAnomalyLegendQuery});
    const db::ResultSet rows = query.open();
    ASSERT_EQ(rows.rows.size(), 2u) << "code 99 matches no reason";
    EXPECT_EQ(text(rows, 0, "CODIGO") + " " + text(rows, 0, "DESCRICAO") + " " +
                  text(rows, 0, "QTDE"),
              "12 pH acima do limite 2");
    EXPECT_EQ(text(rows, 1, "CODIGO") + " " + text(rows, 1, "QTDE"), "15 1");
}

TEST_F(PlantStatements, ServerClockArrivesAsADateTime) {
    auto c = connect();
    db::Query query(*c, {sql::kServerClock});
    const db::ResultSet rows = query.open();
    ASSERT_EQ(rows.rows.size(), 1u);
    // The clock's value changes from run to run, so its kind is what can be checked. The column is
    // looked up with the spelling the statement gives it.
    EXPECT_EQ(value(rows, 0, "Data").kind(), ValueKind::DateTime);
}

// Connects by hand, since connect() sends the right role password. The checks use ADD_FAILURE,
// which does not leave the test, so the second part runs even if the first goes wrong.
TEST_F(PlantStatements, WrongRolePasswordFailsTheSetUpWithTheServerMessage) {
    db::Connection connection(db::sqlite::createEmbeddedDriver());
    connection.setDatabase(QString::fromStdString(plant_->path()));
    connection.setUserName(QString::fromStdString(kTestCredentials.user));
    connection.setPassword(QString::fromStdString(kTestCredentials.password));
    connection.setAfterConnect([](db::Connection& c) {
        db::Query role(c, {QString::fromStdString(sql::setRole("\"segredo-errado\""))});
        role.exec();
    });
    try {
        connection.open();
        ADD_FAILURE() << "wrong role password accepted";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.message(), "ORA-01979: missing or invalid password for role 'KAVRO_USER'");
    }
    // The same connection is used after its set-up failed. The expected answer is about
    // privileges, so the user's logon still stands, but without the role it gives no access to the
    // plant's tables.
    db::Query read(connection, {"SELECT COUNT(*) FROM KAVRO_MAT.CAMARA"});
    try {
        read.open();
        ADD_FAILURE() << "plant table read without the role";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.message(), "ORA-01031: insufficient privileges");
    }
}

} // namespace
} // namespace r10::plantdb::test
