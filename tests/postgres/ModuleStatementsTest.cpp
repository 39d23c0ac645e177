// Every statement the module sends, run through the module's connection on the same demo day in
// the embedded file and on the PostgreSQL server: the session set-up and shared routines, the
// writes to the session's IN-list table, the report's statements, the lookups (as assembled at
// run time) and the lookup dialogs' wrappers. Both backends must give the same columns and the
// same rows, value by value, in the same order. The server is reached through libpq and, in a
// build with the ODBC driver, through ODBC (psqlODBC) as well.

#include "reports/ModuleStatements.h"
#include "postgres/PlantServer.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DriverChoice.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace r10::postgres::test {
namespace {

namespace st = r10::test::statements;
using db::Parameter;
using db::Value;

// A value as both backends must agree on it: numbers to 12 significant digits (the embedded
// database computes in doubles), dates to the second, text as it is.
QString canonical(const Value& v) {
    // Tested first, because a missing value has no content to print. The bare NULL also differs
    // from a text of those four letters, which gets quotes below.
    if (v.isMissing())
        return QStringLiteral("NULL");
    // Twelve digits hide the tail of double arithmetic: 0.1 + 0.2 is 0.30000000000000004 as a
    // double and prints as 0.3, like the decimal answer.
    if (v.isNumber())
        return QString::number(v.toDouble(), 'g', 12);
    if (v.kind() == db::ValueKind::DateTime)
        return v.toQDateTime().toString(Qt::ISODate);
    if (v.kind() == db::ValueKind::Bytes)
        return QString::fromLatin1(v.toBytes().toHex());
    // The quotes keep the text '2' apart from the number 2, so a backend that returns the wrong
    // kind of value is noticed.
    return QStringLiteral("'%1'").arg(v.toString());
}

std::vector<std::string> rowsOf(const db::ResultSet& result) {
    std::vector<std::string> rows;
    for (const db::Row& row : result.rows) {
        QStringList values;
        for (const Value& v : row)
            values << canonical(v);
        rows.push_back(values.join(QStringLiteral(" | ")).toStdString());
    }
    return rows;
}

// One backend with the module's session set-up, as the session layer runs it.
std::unique_ptr<db::Connection> moduleConnection(const QString& database) {
    auto connection = std::make_unique<db::Connection>(db::createDriver());
    connection->setDatabase(database);
    connection->setUserName(QString::fromStdString(kServerCredentials.user));
    connection->setPassword(QString::fromStdString(kServerCredentials.password));
    // Registered here rather than run: the set-up is executed when the connection logs on, so it
    // precedes the first statement a test sends.
    connection->setAfterConnect([](db::Connection& c) {
        // The session layer sends the password as a quoted identifier.
        c.execute(QString::fromStdString(st::setRole('"' + kServerCredentials.rolePassword + '"')),
                  {});
        c.execute(st::kSetNlsParameters, {});
        c.execute(st::kSetEmpresa, {{"EMPRESA", Value::int32(1)}});
    });
    return connection;
}

// The statement is held as a std::string, since some are assembled at run time and must outlive
// the call that built them. The name labels failures and is the key of the row counts.
struct Case {
    std::string name;
    std::string sql;
    std::vector<Parameter> parameters;
};

// The client the server is reached through.
enum class Client { Libpq, Odbc };

std::string clientName(const testing::TestParamInfo<Client>& info) {
    return info.param == Client::Libpq ? "Libpq" : "Odbc";
}

// Each test holds two connections with the same set-up. The embedded file supplies the expected
// answer and the server the actual one; the parameter changes only how the server is reached.
class ModuleStatements : public testing::TestWithParam<Client> {
protected:
    void SetUp() override {
        R10_REQUIRE_PLANT_SERVER();
        const DemoServer& server = DemoServer::get();
        embedded_ = moduleConnection(QString::fromStdString(server.embeddedPath()));
        server_ =
            moduleConnection(GetParam() == Client::Libpq ? server.moduleUri() : server.odbcName());
    }

    // Runs `sql` on both backends and expects the same result.
    std::size_t expectSameAnswers(const Case& c) {
        SCOPED_TRACE(c.name);
        db::ResultSet expected;
        db::ResultSet actual;
        // Each backend has its own try, so a failure says which of them refused the statement. The
        // 0 returned then also fails the caller's check on statements that must find rows.
        try {
            expected = embedded_->execute(QString::fromStdString(c.sql), c.parameters);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "embedded: " << e.what();
            return 0;
        }
        try {
            actual = server_->execute(QString::fromStdString(c.sql), c.parameters);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "server: " << e.what();
            return 0;
        }
        // Checked before the loop, which uses one index for both field lists.
        if (actual.fields.size() != expected.fields.size()) {
            ADD_FAILURE() << actual.fields.size() << " columns, embedded "
                          << expected.fields.size();
            return 0;
        }
        // The cut counts UTF-8 bytes, not characters: "Descrição" has 9 characters and takes 11
        // bytes, so accented names reach the limit earlier.
        for (std::size_t i = 0; i < expected.fields.size(); ++i) {
            // The server cuts names at 63 bytes, as PostgreSQL keeps identifiers.
            EXPECT_EQ(actual.fields[i].name, expected.fields[i].name.toUtf8().left(63));
            // Without rows the embedded database cannot tell an expression's type.
            if (!expected.rows.empty()) {
                EXPECT_EQ(actual.fields[i].type, expected.fields[i].type)
                    << actual.fields[i].name.toStdString();
            }
        }
        // Rows equal in the ORDER BY columns may come in either order: compared sorted.
        std::vector<std::string> expectedRows = rowsOf(expected);
        std::vector<std::string> actualRows = rowsOf(actual);
        // Sorting drops the order of rows but keeps duplicates, so a row returned twice by one
        // backend alone still shows.
        std::sort(expectedRows.begin(), expectedRows.end());
        std::sort(actualRows.begin(), actualRows.end());
        EXPECT_EQ(actualRows.size(), expectedRows.size());
        int differences = 0;
        // Stops at the shorter list; the size check above reports the rest. The counter rises on
        // each difference, while only the first three are printed, because one absent row shifts
        // the pairs after it: A, C against A, B, C already differs at row 1.
        for (std::size_t r = 0; r < actualRows.size() && r < expectedRows.size(); ++r) {
            if (actualRows[r] != expectedRows[r] && ++differences <= 3)
                ADD_FAILURE() << "row " << r << "\n  server:   " << actualRows[r]
                              << "\n  embedded: " << expectedRows[r];
        }
        EXPECT_EQ(differences, 0);
        // For a statement that returns no rows, such as ClearKey, this count is the real
        // comparison.
        EXPECT_EQ(actual.rowsAffected, expected.rowsAffected);
        return expected.rows.size();
    }

    // Fills the IN-list keys the report's statements read, with the module's own inserts.
    void fillKeys(db::Connection& c, const QVariantList& openings, const QVariantList& chambers,
                  const QStringList& destinations) {
        // Only key 8 is emptied first; the other keys are simply added to, so a second call in the
        // same session would send their entries again.
        c.execute(st::kClearKey, {{"CHAVE", Value::int32(8)}});
        for (const QVariant& id : openings)
            c.execute(st::kInsertKeyNumber,
                      {{"CHAVE", Value::int32(8)}, {"DADOS", Value::float64(id.toDouble())}});
        for (const QVariant& code : chambers)
            c.execute(st::kInsertKeyNumber,
                      {{"CHAVE", Value::int32(2)}, {"DADOS", Value::float64(code.toDouble())}});
        for (const QString& code : destinations) {
            c.execute(st::kInsertKeyText,
                      {{"CHAVE", Value::int32(5)}, {"DADOS", Value::text(code)}});
        }
        // Key 5 holds the whole list of destinations and key 3 just its first, so the list must
        // not be empty.
        c.execute(st::kInsertKeyText,
                  {{"CHAVE", Value::int32(3)}, {"DADOS", Value::text(destinations.front())}});
        c.execute(st::kInsertKeyTextQuantity, {{"CHAVE", Value::int32(6)},
                                               {"HABILITACAO", Value::text("12")},
                                               {"QTDE", Value::int32(3)}});
        c.execute(st::kInsertKeyDate,
                  {{"CHAVE", Value::int32(7)}, {"DADOS", Value::date(QDate(2026, 3, 17))}});
    }

    std::unique_ptr<db::Connection> embedded_;
    std::unique_ptr<db::Connection> server_;
};

// The openings of the demo day are read from the embedded file, stored as keys in both sessions
// and built into the statements, so that both backends are asked for the same data.
TEST_P(ModuleStatements, GiveTheSameRowsOnBothBackends) {
    // ORDER BY 1 fixes which opening comes first, and that one supplies the production line and
    // the slaughter date for the statements below.
    const db::ResultSet openings = embedded_->execute(
        "SELECT ID_HISTORICO_ABERTURA_CAMARA, H.ID_CAMARA, ID_LINHA_PRODUCAO, DATA_ABATE, "
        "C.CODIGO_CAMARA FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H, KAVRO_MAT.CAMARA C "
        "WHERE H.ID_CAMARA = C.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' ORDER BY 1",
        {});
    ASSERT_FALSE(openings.rows.empty());
    const db::Row& first = openings.rows.front();
    QVariantList openingIds;
    QVariantList chamberCodes;
    QStringList idText;
    QStringList chamberText;
    for (const db::Row& row : openings.rows) {
        openingIds << row[0].toDouble();
        // Chambers go two ways: the code in column 4 is stored under key 2, while the id in column
        // 1 becomes part of the item query's text.
        chamberCodes << row[4].toDouble();
        idText << QString::number(row[0].toDouble());
        chamberText << QString::number(row[1].toDouble());
    }
    QStringList destinations;
    for (const db::Row& row :
         embedded_->execute("SELECT SIGLA FROM KAVRO_PEC.DESTINO_ABATE ORDER BY 1", {}).rows)
        destinations << row[0].toString();
    // Each session is filled by itself, before the cases run; with one side left unfilled, the
    // report's statements would read different keys.
    for (db::Connection* c : {embedded_.get(), server_.get()})
        fillKeys(*c, openingIds, chamberCodes, destinations);

    const QString date = first[3].toQDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    // The four filters keep their order, so the two binds added for the master query stand at
    // positions 4 and 5, where the approved and rejected cases pick them up again.
    const auto filters = [](int situation, int chambers, int origins) {
        return std::vector<Parameter>{{"SITUACAO", Value::int32(situation)},
                                      {"FILTRARCAMARA", Value::int32(chambers)},
                                      {"FILTRARPROCEDENCIA", Value::int32(origins)},
                                      {"FILTRARLOTE", Value::int32(0)}};
    };
    const auto with = [](std::vector<Parameter> list, std::vector<Parameter> more) {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    const std::vector<Parameter> master =
        with(filters(2, 1, 0), {{"ID_LINHA_PRODUCAO", Value::float64(first[2].toDouble())},
                                {"DATA_ABATE", first[3]}});
    const std::string ids = idText.join(',').toStdString();
    const std::string chambers = chamberText.join(',').toStdString();
    const std::string search = st::lotLookup("1", date.toStdString());

    // The order counts: KeysAsStored reads the keys while all are there, and ClearKey stands last
    // because it removes key 2.
    const Case cases[] = {
        {"CompanyLogo", st::kCompanyLogo, {}},
        {"EmissionDateOption", st::kEmissionDateOption, {{"CODIGO_EMPRESA", Value::int32(1)}}},
        {"MasterQuery", st::kMasterQuery, master},
        {"MasterQueryApproved", st::kMasterQuery, with(filters(0, 0, 1), {master[4], master[5]})},
        {"MasterQueryRejected", st::kMasterQuery, with(filters(1, 0, 0), {master[4], master[5]})},
        {"ItemQuery", st::itemQuery(ids, chambers), filters(2, 0, 0)},
        {"ItemQueryRejected", st::itemQuery(ids, chambers), filters(1, 0, 1)},
        {"LineList", st::kLineListQuery, {}},
        // The statements of a report run read its openings from key 8 (all of the day's here).
        {"Lots", st::kLotsQuery, filters(2, 0, 0)},
        {"LotsOfADestination", st::kLotsQuery, filters(1, 0, 1)},
        {"Total", st::kTotalQuery, filters(2, 0, 0)},
        {"TotalApproved", st::kTotalQuery, filters(0, 0, 1)},
        {"Legend", st::kLegendQuery, {}},
        {"Anomalies", st::kAnomaliesQuery, master},
        {"AnomalyLegend", st::kAnomalyLegendQuery, {}},
        {"DestinationLookup", st::kDestinationLookup, {}},
        {"LotLookup", search, {}},
        {"ChamberLookup", st::chamberLookup("1", date.toStdString()), {}},
        {"ChamberLookupWithoutDate", st::chamberLookup("1", ""), {}},
        {"MultiSelectionSearch",
         st::multiSelectionWrapper(st::kDestinationLookup,
                                   "WHERE Upper(\"Descrição\") LIKE :PESQUISA", "AND ATIVO = 1"),
         {{"PESQUISA", Value::text("%A%")}}},
        {"MultiSelectionSearchOnANumber",
         st::multiSelectionWrapper(search, "WHERE \"Sequência\" >= :Pesquisa", ""),
         {{"PESQUISA", Value::text("2")}}},
        {"SingleSelectionSearchAndOrder",
         st::singleSelectionWrapper(st::chamberLookup("1", date.toStdString()),
                                    "WHERE Lower(\"Descrição\") LIKE '%' || :PESQUISA || '%'",
                                    "Código"),
         {{"PESQUISA", Value::text("c")}}},
        {"KeysAsStored",
         "SELECT CHAVE, NUMERO, DATA, CARACTER FROM KAVRO.CLAUSULA_IN "
         "ORDER BY CHAVE, NUMERO, CARACTER",
         {}},
        {"ClearKey", st::kClearKey, {{"CHAVE", Value::int32(2)}}},
    };
    std::map<std::string, std::size_t> rows;
    for (const Case& c : cases)
        rows[c.name] = expectSameAnswers(c);
    // The comparison says something only where the statements found rows.
    for (const char* name :
         {"MasterQuery", "ItemQuery", "LineList", "Lots", "Total", "Anomalies", "Legend",
          "AnomalyLegend", "DestinationLookup", "LotLookup", "ChamberLookup", "KeysAsStored"})
        EXPECT_GT(rows[name], 0u) << name;
}

TEST_P(ModuleStatements, TheServerClockAndTheSessionsUserArriveAsTheyDoEmbedded) {
    // The clock cannot be compared between backends, since two readings differ; it is held against
    // the test machine's clock instead, within two minutes either way.
    const db::ResultSet clock = server_->execute(st::kServerClock, {});
    ASSERT_EQ(clock.rows.size(), 1u);
    EXPECT_EQ(clock.fields[0].name, "Data");
    EXPECT_EQ(clock.rows[0][0].kind(), db::ValueKind::DateTime);
    EXPECT_LT(std::abs(clock.rows[0][0].toQDateTime().secsTo(QDateTime::currentDateTime())), 120);
    // LENGTH is taken without TRIM, so a padded user name would show although the trimmed texts
    // are equal.
    expectSameAnswers({"User", "SELECT TRIM(USER) U, LENGTH(USER) N FROM DUAL", {}});
}

TEST_P(ModuleStatements, TheServersNullAndNumberRulesHoldOnBothBackends) {
    // No answers are written down here: the embedded result is the expectation. For several of the
    // expressions PostgreSQL's own rules differ, such as 7 / 2, which is 3 for integers there, and
    // 'a' || NULL, which is NULL.
    expectSameAnswers(
        {"Rules",
         "SELECT 'a' || NULL A, NVL('', 'empty') B, DECODE(NULL, NULL, 'match', 'no') C, "
         "SUBSTR('abcdef', 0, 2) D, SUBSTR('abcdef', -2) E, SUBSTR('abc', 5) F, 7 / 2 G, "
         "TO_CHAR(1234.5, 'FM999G990D00') H, TO_CHAR(5, '00') I, 0.5 || '' J, "
         "TO_CHAR(TO_DATE('17/03/2026', 'DD/MM/YYYY') + 1.5, 'DD/MM/YYYY HH24:MI') K, "
         "REPLACE('abc', 'abc', '') L, TRUNC(TO_DATE('17/03/2026 10:30:00', "
         "'DD/MM/YYYY HH24:MI:SS')) M FROM DUAL",
         {}});
    // Text bound where a number is compared is read as a number, as the server does.
    expectSameAnswers({"TextAsNumber",
                       "SELECT COUNT(*) N FROM KAVRO_PEC.LOTE_ABATE WHERE SEQUENCIA >= :S",
                       {{"S", Value::text("2")}}});
    // expectSameAnswers counts any error as a failure, so the error expected here is checked for
    // each backend by hand. Subtracting the column from itself makes the zero appear only while
    // rows are read.
    for (db::Connection* c : {embedded_.get(), server_.get()}) {
        try {
            c->execute("SELECT 1 / (SEQUENCIA - SEQUENCIA) FROM KAVRO_PEC.LOTE_ABATE", {});
            ADD_FAILURE() << "a division by zero gave rows";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.nativeCode(), 1476) << e.what();
        }
    }
}

#if R10_WITH_ODBC
// Each test of the suite runs once for each client, and clientName gives the suffix that tells the
// two apart in the results.
INSTANTIATE_TEST_SUITE_P(Clients, ModuleStatements, testing::Values(Client::Libpq, Client::Odbc),
                         clientName);
#else
INSTANTIATE_TEST_SUITE_P(Clients, ModuleStatements, testing::Values(Client::Libpq), clientName);
#endif

} // namespace
} // namespace r10::postgres::test
