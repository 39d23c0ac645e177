// What the ODBC driver sends to a server of the plant's own dialect: every statement the module
// sends (the session set-up and shared routines, the IN-list writes, the report's statements,
// the lookups as assembled at run time and the lookup dialogs' wrappers) goes out as the module
// wrote it, only its markers rewritten as '?' with the order list naming each; put back, the
// markers give the statement as written, which parses. And the dialect follows the server. A
// stand-in driver (RecordingDriver.cpp), loaded by the driver manager as the plant's server's
// driver would be, shows the texts as they arrive.

#include "reports/ModuleStatements.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DriverChoice.h"
#include "db/odbc/OdbcConnection.h"
#include "db/oracle/Parser.h"
#include "db/oracle/Tokenizer.h"
#include "db/oracle/TranslationError.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace r10::db::odbc {
namespace {

namespace st = r10::test::statements;

struct Statement {
    std::string name;
    std::string sql;
};

std::vector<Statement> moduleStatements() {
    const std::string search = st::lotLookup("1", "17/03/2026");
    return {
        {"SetRole", st::setRole("\"papel do servidor\"")},
        {"SetNlsParameters", st::kSetNlsParameters},
        {"SetEmpresa", st::kSetEmpresa},
        {"CompanyLogo", st::kCompanyLogo},
        {"ServerClock", st::kServerClock},
        {"ClearKey", st::kClearKey},
        {"InsertKeyNumber", st::kInsertKeyNumber},
        {"InsertKeyDate", st::kInsertKeyDate},
        {"InsertKeyText", st::kInsertKeyText},
        {"InsertKeyTextQuantity", st::kInsertKeyTextQuantity},
        {"EmissionDateOption", st::kEmissionDateOption},
        {"MasterQuery", st::kMasterQuery},
        {"ItemQuery", st::itemQuery("1,2,3", "4,5")},
        {"LineList", st::kLineListQuery},
        {"Lots", st::kLotsQuery},
        {"Total", st::kTotalQuery},
        {"Anomalies", st::kAnomaliesQuery},
        {"Legend", st::kLegendQuery},
        {"AnomalyLegend", st::kAnomalyLegendQuery},
        {"DestinationLookup", st::kDestinationLookup},
        {"LotLookup", search},
        {"ChamberLookup", st::chamberLookup("1", "17/03/2026")},
        {"ChamberLookupWithoutDate", st::chamberLookup("1", "")},
        {"MultiSelectionSearch",
         st::multiSelectionWrapper(st::kDestinationLookup,
                                   "WHERE Upper(\"Descrição\") LIKE :PESQUISA", "AND ATIVO = 1")},
        {"SingleSelectionSearch",
         st::singleSelectionWrapper(
             search, "WHERE Lower(\"Descrição\") LIKE '%' || :PESQUISA || '%'", "Sequência")},
    };
}

// The names of the statement's markers in order, as the front end reads them.
std::vector<std::string> markerNames(const std::string& sql) {
    std::vector<std::string> names;
    for (const oracle::Token& token : oracle::tokenize(sql))
        if (token.kind == oracle::TokenKind::Param)
            names.push_back(token.text);
    return names;
}

// The sent text with each '?' replaced by the marker the order list names, as written in
// `original` (the n-th marker token's source text).
std::string markersPutBack(const oracle::EmittedStatement& sent, const std::string& original) {
    std::vector<std::string> written;
    for (const oracle::Token& token : oracle::tokenize(original))
        if (token.kind == oracle::TokenKind::Param)
            written.emplace_back(token.raw);
    std::string text;
    std::size_t occurrence = 0;
    char quote = 0;
    for (const char c : sent.sql) {
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '?') {
            text += written.at(occurrence++);
            continue;
        }
        text += c;
    }
    EXPECT_EQ(occurrence, written.size());
    return text;
}

TEST(OracleText, EveryModuleStatementGoesOutAsWrittenWithOnlyItsMarkersRewritten) {
    int markers = 0;
    for (const Statement& statement : moduleStatements()) {
        SCOPED_TRACE(statement.name);
        const oracle::EmittedStatement sent = statementForServer(
            ServerDialect::PlantServer, QString::fromStdString(statement.sql), {});
        EXPECT_EQ(markersPutBack(sent, statement.sql), statement.sql);
        EXPECT_EQ(sent.sql.find(':'), statement.sql.find(':') == std::string::npos
                                          ? std::string::npos
                                          : sent.sql.find(':'));
        // The order list names each '?' as the statement names its marker there.
        const std::vector<std::string> names = markerNames(statement.sql);
        ASSERT_EQ(sent.order.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(sent.markers.at(sent.order[i]).name, names[i]);
        markers += static_cast<int>(names.size());
        // What goes out, markers put back, is a statement the front end reads.
        const std::string back = markersPutBack(sent, statement.sql);
        if (statement.name != "SetRole") {
            EXPECT_NO_THROW(oracle::parseStatement(oracle::tokenize(back)));
        }
    }
    EXPECT_GT(markers, 20) << "the statements' markers were all seen";
}

TEST(OracleText, RepeatedMarkersAreOneParameterBoundAtEveryOccurrence) {
    const oracle::EmittedStatement sent = statementForServer(
        ServerDialect::PlantServer,
        "SELECT 1 FROM DUAL WHERE :a = 1 OR (:B = 2 AND :A = ':A inside' AND \":A\" = 3)", {});
    EXPECT_EQ(sent.sql,
              "SELECT 1 FROM DUAL WHERE ? = 1 OR (? = 2 AND ? = ':A inside' AND \":A\" = 3)");
    ASSERT_EQ(sent.markers.size(), 2U);
    EXPECT_EQ(sent.markers[0].name, "A");
    EXPECT_EQ(sent.markers[1].name, "B");
    EXPECT_EQ(sent.order, (std::vector<std::size_t>{0, 1, 0}));
}

TEST(OracleText, SetRoleKeepsItsPasswordOutOfEveryCacheAndRefusesOneThatIsNoWord) {
    const std::string setRole = st::setRole("\"papel do servidor\"");
    const oracle::EmittedStatement sent =
        statementForServer(ServerDialect::PlantServer, QString::fromStdString(setRole), {});
    // The server takes no marker in SET ROLE: the statement as written, never cached.
    EXPECT_EQ(sent.sql, setRole);
    EXPECT_FALSE(sent.cacheable);
    EXPECT_TRUE(sent.order.empty());
    for (const char* unsafe : {"SET ROLE KAVRO_USER IDENTIFIED BY 'x'; DROP TABLE T",
                               "SET ROLE KAVRO_USER IDENTIFIED BY x y",
                               "SET ROLE KAVRO_USER IDENTIFIED BY \"x\" ; GRANT DBA TO U"}) {
        try {
            statementForServer(ServerDialect::PlantServer, unsafe, {});
            ADD_FAILURE() << unsafe << " was accepted";
        } catch (const oracle::TranslationError& error) {
            EXPECT_EQ(std::string(error.what()).find("DROP"), std::string::npos);
            EXPECT_EQ(std::string(error.what()).find("DBA"), std::string::npos);
        }
    }
    // Towards PostgreSQL the password is a bound value, never text.
    const oracle::EmittedStatement gate =
        statementForServer(ServerDialect::Postgres, QString::fromStdString(setRole), {});
    EXPECT_EQ(gate.sql, R"(SELECT "KAVRO_SERVER"."SET_ROLE"('KAVRO_USER', ?))");
    EXPECT_EQ(gate.markers.at(gate.order.at(0)).fixedValue, "papel do servidor");
    EXPECT_FALSE(gate.cacheable);
}

TEST(OracleText, TheDialectFollowsTheServersName) {
    EXPECT_EQ(dialectOfServer("Oracle"), ServerDialect::PlantServer);
    EXPECT_EQ(dialectOfServer("PostgreSQL"), ServerDialect::Postgres);
    EXPECT_EQ(dialectOfServer("Microsoft SQL Server"), std::nullopt);
    EXPECT_EQ(dialectOfServer(""), std::nullopt);
    // PostgreSQL gets the translation, with '?' for every occurrence of a marker.
    const oracle::EmittedStatement translated =
        statementForServer(ServerDialect::Postgres, st::kClearKey, {});
    EXPECT_EQ(translated.sql, R"(DELETE FROM pg_temp."CLAUSULA_IN" WHERE "CHAVE" = ?)");
    EXPECT_EQ(translated.markers.at(translated.order.at(0)).name, "CHAVE");
}

// The texts the recording driver received, in order, with the number of values bound to each.
std::vector<std::pair<int, std::string>> recordedStatements(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    std::vector<std::pair<int, std::string>> statements;
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        const QList<QByteArray> head = all.mid(at, end - at).split('\t');
        const qsizetype length = head.value(1).toLongLong();
        statements.emplace_back(head.value(0).toInt(), all.mid(end + 1, length).toStdString());
        at = end + 1 + length + 1;
    }
    return statements;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(OracleText, TheDriverOfThePlantsServerReceivesEveryStatementAsTheModuleWroteIt) {
    r10::test::TempDir folder;
    const QString recordPath = folder.file("record");
    const ScopedVariable record("R10_ODBC_RECORD", recordPath.toUtf8());

    // The module's connection with its session set-up, as towards the plant's server.
    Connection connection(createDriver());
    // The driver manager loads the driver named by its path, as it loads one of odbcinst.ini.
    connection.setDatabase("odbc:DRIVER={" R10_ODBC_RECORDER "};DBQ=plant");
    connection.setUserName("inspetor");
    connection.setPassword("senha-do-servidor");
    const std::string setRole = st::setRole("\"papel do servidor\"");
    connection.setAfterConnect([&](Connection& c) {
        c.execute(QString::fromStdString(setRole), {});
        c.execute(st::kSetNlsParameters, {});
        c.execute(st::kSetEmpresa, {{"EMPRESA", Value::int32(1)}});
    });
    std::vector<std::string> sent = {setRole, st::kSetNlsParameters, st::kSetEmpresa};
    for (const Statement& statement : moduleStatements()) {
        if (statement.name == "SetRole" || statement.name == "SetNlsParameters" ||
            statement.name == "SetEmpresa")
            continue;
        connection.execute(QString::fromStdString(statement.sql), {});
        sent.push_back(statement.sql);
    }

    const std::vector<std::pair<int, std::string>> received = recordedStatements(recordPath);
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].substr(0, 60));
        const oracle::EmittedStatement expected =
            oracle::EmittedStatement{received[i].second, {}, {}, true};
        // With its markers put back, what arrived is the statement as written; one value is
        // bound for every marker.
        EXPECT_EQ(markersPutBack(expected, sent[i]), sent[i]);
        EXPECT_EQ(static_cast<std::size_t>(received[i].first), markerNames(sent[i]).size());
    }
    // Anonymous blocks arrive as blocks, SET ROLE as the server reads it.
    EXPECT_EQ(received[0].second, setRole);
    EXPECT_EQ(received[1].second, "BEGIN KAVRO.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(received[2].second, "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(?); END;");
}

} // namespace
} // namespace r10::db::odbc
