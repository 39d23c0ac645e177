// The report's statements, unchanged, through the real embedded driver and translator against a
// small plant whose answers are worked out by hand.

#include "db/Connection.h"
#include "db/DbError.h"
#include "reports/ModuleStatements.h"
#include "db/Query.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/PlantTestSupport.h"
#include "reports/RowsByOpening.h"
#include "support/PlantDay.h"

#include <gtest/gtest.h>

#include <set>

namespace r10::plantdb::test {
namespace {

namespace sql = r10::test::statements;
using db::ValueKind;

// Days since 30/12/1899: 01/01/2026 is 46023, and 347 days later is 46370. A whole number means
// midnight.
constexpr int kDay = 46370; // 14/12/2026

// The tests share one plant file per suite but open their own connections. Most statements take
// their selections from rows of KAVRO.CLAUSULA_IN, told apart by a key number, so a test fills the
// keys a statement reads before it runs the statement.
class PlantStatements : public ::testing::Test {
protected:
    // gtest calls this once for each suite on this fixture, so PlantStatements and MasterFilters
    // each build their own plant. Within a suite the file is shared: a test that altered plant
    // rows could change the answers of the tests after it.
    static void SetUpTestSuite() {
        plant_ = new PlantFile;
        plant_->open().execute(r10::test::kPlantDay);
    }
    static void TearDownTestSuite() { delete plant_; }

    // A connection with the module's session set-up (role, regional parameters, company).
    std::unique_ptr<db::Connection> connect(const QString& company = "1") {
        // Everything must be set before open(), because the hook given to setAfterConnect runs as
        // part of it.
        auto connection = std::make_unique<db::Connection>(db::sqlite::createEmbeddedDriver());
        connection->setDatabase(QString::fromStdString(plant_->path()));
        connection->setUserName(QString::fromStdString(kTestCredentials.user));
        connection->setPassword(QString::fromStdString(kTestCredentials.password));
        connection->setParameter("DEFAULT COMPANY", company);
        // The hook captures nothing, so the company reaches it through the connection parameter
        // set above.
        connection->setAfterConnect([](db::Connection& c) {
            // setRole() appends the password as it is, so the double quotes that make it a quoted
            // identifier are added here.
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

    // Replaces the content of one key: the old rows go first, then each value gets a row of its
    // own. An empty list therefore leaves the key empty, and repeated values stay repeated.
    void fillKey(db::Connection& c, int key, const std::vector<db::Value>& values) {
        db::Query clear(c, {sql::kClearKey});
        clear.bindInt("Chave", key);
        clear.exec();
        for (const db::Value& value : values) {
            // Text goes to the CARACTER column and other values to NUMERO. The statements compare
            // with one particular column, so a number passed as text would match nothing there.
            db::Query insert(c, {value.isText() ? sql::kInsertKeyText : sql::kInsertKeyNumber});
            insert.bindInt("CHAVE", key);
            insert.bind("DADOS", value);
            insert.exec();
        }
    }

    // Finds a column by its exact name. A missing one fails the test but still returns 0, so the
    // remaining checks run on the first column and their messages may mislead.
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
    // The reference points into the result, so the result set has to outlive it.
    static const db::Value& value(const db::ResultSet& result, size_t row, const QString& name) {
        return result.rows.at(row).at(static_cast<size_t>(column(result, name)));
    }

    // Static because the suite set-up is static. The suites run one after the other, so the second
    // set-up may overwrite the pointer the first tear-down has deleted.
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

TEST_F(PlantStatements, MasterQueryGivesOneRowPerOpeningOfActiveCoolingChambers) {
    auto c = connect();
    const db::ResultSet rows = master(*c, 2, 0, 0, 0);
    ASSERT_EQ(rows.rows.size(), 3u);

    // Openings 10 and 11 share chamber 01 and their order between themselves is not fixed here, so
    // rows are looked up by opening id.
    std::map<double, size_t> byOpening;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        byOpening[value(rows, i, "ID_HISTORICO_ABERTURA_CAMARA").toDouble()] = i;
    ASSERT_EQ(byOpening.size(), 3u);
    // The map is sorted by id, so rbegin() is opening 12, and its stored row index must be the
    // last one, 2.
    EXPECT_EQ(byOpening.rbegin()->second, 2u) << "ordered by chamber: opening 12 is last";
    const size_t first = byOpening.at(10);
    const size_t second = byOpening.at(11);

    EXPECT_EQ(text(rows, first, "DESCRICAO_CAMARA"), "01 - Resfriamento 01");
    EXPECT_EQ(text(rows, 2, "DESCRICAO_CAMARA"), "02 - Resfriamento 02");
    EXPECT_EQ(text(rows, first, "SIF"), "Serviço de Inspeção Federal - 4507 - Campo Grande-MS");
    EXPECT_EQ(text(rows, first, "DESCRICAO_LINHA"), "ABATE");
    EXPECT_EQ(text(rows, first, "TOTAL_HORAS"), "26:30");
    EXPECT_EQ(text(rows, first, "DESC_MATURACA"), "SEM MATURAÇÃO");
    EXPECT_EQ(text(rows, second, "DESC_MATURACA"), "MATURAÇÃO");
    EXPECT_EQ(text(rows, first, "NOME_ENTIDADE"), "Marcos Souza Lima");
    // Opening 11 has no person recorded, and its row must still appear, with a null name.
    EXPECT_TRUE(value(rows, second, "NOME_ENTIDADE").isNull());
    EXPECT_EQ(text(rows, first, "USUARIO"), "QUALIDADE");
    EXPECT_EQ(text(rows, first, "SITUACAO_FILTRO"), "Todas");
    EXPECT_EQ(text(rows, first, "OBSERVACAO_CHECAGEM_PH"), "Checar em 24 h");
    // The carcasses of each opening: 100 and 101 in 10, 102 in 11, 103 in 12.
    EXPECT_EQ(value(rows, first, "TOTAL_CABECAS_CAMARA").toDouble(), 2.0);
    EXPECT_EQ(value(rows, second, "TOTAL_CABECAS_CAMARA").toDouble(), 1.0);
    EXPECT_EQ(value(rows, 2, "TOTAL_CABECAS_CAMARA").toDouble(), 1.0);

    // The declared server types reach the client as the type-mapping rules say.
    EXPECT_EQ(value(rows, first, "ID_HISTORICO_ABERTURA_CAMARA").kind(), ValueKind::Float64);
    EXPECT_EQ(value(rows, first, "DATA_ABATE").kind(), ValueKind::DateTime);
    EXPECT_EQ(value(rows, first, "MATURACAO").kind(), ValueKind::Int8);
    EXPECT_EQ(value(rows, first, "DATA_ABATE").toDouble(), kDay);
}

// One filter setting and the openings it should leave. An empty list means that filter is off.
// Openings are compared as a set, so row order plays no part in these cases.
struct FilterCase {
    const char* what;
    int situation;
    std::vector<int> chambers;         // key 2
    std::vector<QString> destinations; // key 3
    std::vector<int> lots;             // key 4
    std::set<double> openings;
};

// gtest finds this function by argument-dependent lookup and prints the case's description where
// it would otherwise dump the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.what;
}

// PlantStatements already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class MasterFilters : public PlantStatements, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MasterFilters, KeepTheOpeningsWithAMatchingCarcass) {
    const FilterCase& f = GetParam();
    auto c = connect();
    // Turns a list into database values, keeping the type that decides the column in fillKey:
    // QString becomes text for CARACTER, int becomes a number for NUMERO.
    auto asValues = [](const auto& list) {
        std::vector<db::Value> values;
        for (const auto& v : list) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                values.push_back(db::Value::text(v));
            else
                values.push_back(db::Value::int32(v));
        }
        return values;
    };
    // All three keys are refilled, even with empty lists, so no case depends on rows left under a
    // key. For the lot case, key 4 gets 8, the lot switch becomes 1 and the other two stay 0,
    // which must leave opening 10 alone.
    fillKey(*c, 2, asValues(f.chambers));
    fillKey(*c, 3, asValues(f.destinations));
    fillKey(*c, 4, asValues(f.lots));
    const db::ResultSet rows = master(*c, f.situation, f.chambers.empty() ? 0 : 1,
                                      f.destinations.empty() ? 0 : 1, f.lots.empty() ? 0 : 1);
    std::set<double> openings;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        openings.insert(value(rows, i, "ID_HISTORICO_ABERTURA_CAMARA").toDouble());
    EXPECT_EQ(openings, f.openings);
}

// Opening 10 holds both conforming and non-conforming carcasses, so it answers to situations 0 and
// 1 alike. Opening 11 appears in neither, since its carcass is unclassified. The two destination
// cases each match through one side of carcass 101, which shows that a single matching half is
// enough to keep the opening.
INSTANTIATE_TEST_SUITE_P(
    HandMadePlant, MasterFilters,
    ::testing::Values(
        FilterCase{"conforming: results EX only", 0, {}, {}, {}, {10, 12}},
        FilterCase{"non-conforming: other results, not the unclassified", 1, {}, {}, {}, {10}},
        FilterCase{"chamber filter through key 2", 2, {102}, {}, {}, {12}},
        FilterCase{
            "destination filter through key 3: side A of carcass 101", 2, {}, {"CHN"}, {}, {10}},
        FilterCase{
            "destination filter through key 3: side B of carcass 101", 2, {}, {"MI"}, {}, {10}},
        FilterCase{"lot filter through key 4", 2, {}, {}, {8}, {10}},
        FilterCase{"lot filter with an absent lot", 2, {}, {}, {99}, {}},
        FilterCase{"filters combine", 0, {101}, {"EU"}, {7}, {10}}));

TEST_F(PlantStatements, ItemQueryListsEachHalfCarcassWithItsDestinationsAndAnomalies) {
    auto c = connect();
    // The two id lists become separate IN lists. Openings 10 and 11 lie in chamber 1 and opening
    // 12 in chamber 2, and the repeated 1 does no harm inside an IN.
    db::Query query(*c, {QString::fromStdString(sql::itemQuery("10,11,12", "1,1,2"))});
    query.bindInt("SITUACAO", 2);
    // With both switches at 0 the query does not restrict by keys 3 and 4, so these need no
    // filling here.
    query.bindInt("FILTRARPROCEDENCIA", 0);
    query.bindInt("FILTRARLOTE", 0);
    const db::ResultSet rows = query.open();
    // Four carcasses with two sides each.
    ASSERT_EQ(rows.rows.size(), 8u);

    struct Expected {
        QString sequence; // SEQUENCIA_ABATE: sequence "-" band
        double opening;
        QString destination;
        QString identification;
        QString status;
        QString anomalies;
    };
    // The sides of one carcass can differ: 2-A goes to CHN and 2-B to MI, while 4-A carries
    // anomalies and an empty status although 4-B is accepted for EU, CHN.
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
        // Rows are matched by sequence and band, so the test does not depend on the order of the
        // query.
        const auto match = std::find_if(expected.begin(), expected.end(),
                                        [&](const Expected& e) { return e.sequence == sequence; });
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

// The statements asked once per report run for every opening under key 8, run with all of the
// day's openings, handed out by opening as the report does.
reports::RowsByOpening ofTheRun(db::Connection& c, const char* statement, bool withFilters) {
    db::Query query(c, {statement});
    // Only statements that contain these parameters may ask for them; the legend does not. The
    // values 2, 0, 0 let every half carcass through.
    if (withFilters) {
        query.bindInt("SITUACAO", 2);
        query.bindInt("FILTRARPROCEDENCIA", 0);
        query.bindInt("FILTRARLOTE", 0);
    }
    return reports::RowsByOpening(query.open());
}

TEST_F(PlantStatements, LegendWritesThePhRangeOfEachOpeningsMaturation) {
    auto c = connect();
    // The legend reads two keys: 5 for the destinations to explain and 8 for the openings of the
    // run.
    fillKey(*c, 5, {db::Value::text("EU"), db::Value::text("CHN"), db::Value::text("MI")});
    fillKey(*c, 8, {db::Value::int32(10), db::Value::int32(11), db::Value::int32(12)});
    const reports::RowsByOpening legend = ofTheRun(*c, sql::kLegendQuery, false);
    const db::ResultSet plain = legend.of(10);
    ASSERT_EQ(plain.rows.size(), 2u) << "MI has no traceability classification";
    EXPECT_EQ(text(plain, 0, "DESCRICAO"), "EU - União Europeia");
    EXPECT_EQ(text(plain, 0, "PH"), ">= 5,40 E <= 5,80");
    EXPECT_EQ(text(plain, 0, "DESCRICAO_PH"), "pH Aceito");
    EXPECT_EQ(text(plain, 1, "DESCRICAO"), "CHN - China");
    EXPECT_EQ(text(plain, 1, "PH"), ">= 5,40 E <= 6,00");

    // Opening 11 is the one with maturation, so it gets a range of its own, up to 5,90, and a
    // single row where opening 10 has two.
    const db::ResultSet matured = legend.of(11);
    ASSERT_EQ(matured.rows.size(), 1u);
    EXPECT_EQ(text(matured, 0, "PH"), ">= 5,40 E <= 5,90");
    EXPECT_EQ(text(matured, 0, "DESCRICAO_PH"), "pH Aceito Maturacao");
}

TEST_F(PlantStatements, TotalsCountEachOpeningsHalfCarcassesByStatus) {
    auto c = connect();
    fillKey(*c, 8, {db::Value::int32(10), db::Value::int32(11), db::Value::int32(12)});
    const reports::RowsByOpening totals = ofTheRun(*c, sql::kTotalQuery, true);
    const db::ResultSet rows = totals.of(10);
    // Keyed by status because the order of the rows is not under test.
    std::map<QString, std::pair<QString, double>> byStatus;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        byStatus[text(rows, i, "STATUS")] = {text(rows, i, "SITUACAO"),
                                             value(rows, i, "QUANTIDADE").toDouble()};
        // QTDE_TOTAL repeats on each row and covers one opening: 2 approved and 2 rejected halves
        // make 4, not the 8 of the whole run.
        EXPECT_EQ(value(rows, i, "QTDE_TOTAL").toDouble(), 4.0) << "the opening's own total";
    }
    // The size has to be checked before the lookups below, since operator[] would add a missing
    // status to the map.
    EXPECT_EQ(byStatus.size(), 2u);
    EXPECT_EQ(byStatus["EU, CHN"], std::make_pair(QString("Número de Carcaças Aprovadas:"), 2.0));
    EXPECT_EQ(byStatus["Graxaria - contusão generalizada"],
              std::make_pair(QString("Número de Carcaças Reprovadas:"), 2.0));
    const db::ResultSet other = totals.of(12);
    ASSERT_EQ(other.rows.size(), 2u) << "side A with anomalies, side B to EU, CHN";
    EXPECT_EQ(value(other, 0, "QTDE_TOTAL").toDouble(), 2.0);
}

// Asked for all openings at once, each opening gets exactly the rows it gets asked alone: the
// counts, sums, order and distinct rows stay within their opening.
TEST_F(PlantStatements, EveryOpeningGetsFromTheRunsAnswerWhatItGetsAlone) {
    auto c = connect();
    // Only the legend reads key 5. It is filled once, as the loop below changes key 8 alone.
    fillKey(*c, 5, {db::Value::text("EU"), db::Value::text("CHN"), db::Value::text("MI")});
    const std::vector<int> openings = {10, 11, 12};
    struct Statement {
        const char* name;
        const char* sql;
        bool withFilters;
    };
    for (const Statement& statement :
         {Statement{"lots", sql::kLotsQuery, true}, Statement{"totals", sql::kTotalQuery, true},
          Statement{"legend", sql::kLegendQuery, false}}) {
        SCOPED_TRACE(statement.name);
        std::vector<db::Value> all;
        for (int opening : openings)
            all.push_back(db::Value::int32(opening));
        fillKey(*c, 8, all);
        // The shared answer must be read before the inner loop, which overwrites key 8 with one
        // opening at a time.
        const reports::RowsByOpening together = ofTheRun(*c, statement.sql, statement.withFilters);
        std::size_t rows = 0;
        for (int opening : openings) {
            // From here the key names a single opening, so a count or sum that spilled over from
            // other openings in the shared answer would differ from this one.
            fillKey(*c, 8, {db::Value::int32(opening)});
            const db::ResultSet alone =
                ofTheRun(*c, statement.sql, statement.withFilters).of(opening);
            const db::ResultSet shared = together.of(opening);
            EXPECT_EQ(shared.rows, alone.rows) << "opening " << opening;
            ASSERT_EQ(shared.fields.size(), alone.fields.size());
            rows += alone.rows.size();
        }
        // Two empty answers would also compare equal, so at least one opening must have rows for
        // the comparison to mean anything.
        EXPECT_GT(rows, 0u);
    }
}

// The query has no parameters: its answer depends on the company that connect() sets for the
// session. Each call therefore opens a new connection, and the same two lines come back in
// opposite order for companies 1 and 2.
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
    // Runs a lookup and returns "code|description" for each row. Column 0 is the constant SEL, so
    // the values of interest start at column 1.
    auto firstColumn = [&](const std::string& statement) {
        db::Query query(*c, {QString::fromStdString(statement)});
        const db::ResultSet rows = query.open();
        QStringList values;
        for (const db::Row& row : rows.rows)
            values << row.at(1).toString() + "|" + row.at(2).toString();
        return values;
    };
    // Each lookup excludes the entries of its own key: 1 for chambers, 4 for lots and 3 for
    // destinations. With 101 under key 1, chamber 101 drops out. The statement returns ATIVO
    // without filtering on it.
    fillKey(*c, 1, {db::Value::int32(101)});
    EXPECT_EQ(firstColumn(sql::chamberLookup("1", "14/12/2026")),
              (QStringList{"102|Resfriamento 02", "103|Antiga"}));
    // The chamber lookup also requires an opening on the given slaughter date, so a day without
    // openings offers nothing.
    EXPECT_EQ(firstColumn(sql::chamberLookup("1", "01/01/2026")), QStringList{});

    fillKey(*c, 4, {db::Value::int32(8)});
    EXPECT_EQ(firstColumn(sql::lotLookup("1", "14/12/2026")),
              QStringList{"7|( 7 )João Batista Ferreira - Fazenda Santa Rita"});

    // The destination lookup compares with CARACTER, so this key takes text where the two above
    // take numbers.
    fillKey(*c, 3, {db::Value::text("EU")});
    EXPECT_EQ(firstColumn(sql::kDestinationLookup), QStringList{"CHN|China"});
}

// Each occurrence of a code is a row of its own with quantity 1, and the query adds them up: 12
// was inserted twice and comes back once with 2.
TEST_F(PlantStatements, ReasonsLegendCountsEachCodeOccurrence) {
    auto c = connect();
    db::Query clear(*c, {sql::kClearKey});
    clear.bindInt("Chave", 6);
    clear.exec();
    for (const char* code : {"12", "15", "12", "99"}) {
        // fillKey() writes one value per row. Here a row needs both the code and its quantity, so
        // the key is cleared and filled by hand.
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
    // The clock's value changes from run to run, so only its type is checked.
    EXPECT_EQ(value(rows, 0, "Data").kind(), ValueKind::DateTime);
}

// connect() would supply the right password, so this test builds its own connection with a hook
// that only asks for the role.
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
        // The error thrown inside the hook must come out of open() with the server's text
        // unchanged.
        connection.open();
        ADD_FAILURE() << "wrong role password accepted";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.message(), "ORA-01979: missing or invalid password for role 'KAVRO_USER'");
    }
    // The logon itself succeeded and only the role is missing, so the same connection can still
    // send a query. It must be refused for lack of privileges, which shows that the plant tables
    // are reached through the role and not through the user alone.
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
