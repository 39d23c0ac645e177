// The same demo day in the embedded file and on the server: the same rows, and the server
// packages giving the embedded server's answers for every carcass, lot, opening and company.

#include "postgres/PlantServer.h"

#include "plantdb/ServerSession.h"
#include "plantdb/Sqlite.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace r10::postgres::test {
namespace {

using Table = std::vector<QStringList>;

// Numbers compare by value (the file keeps doubles, the server exact decimals), written with
// ten significant digits; texts as they are; NULL as "<null>".
QString canonicalNumber(double value) {
    return QString::number(value, 'g', 10);
}

Table embeddedRows(sqlite3* db, const std::string& sql) {
    plantdb::Statement statement(db, sql);
    Table table;
    while (statement.step()) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c) {
            switch (sqlite3_column_type(statement.get(), c)) {
            case SQLITE_NULL:
                row << "<null>";
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                row << canonicalNumber(sqlite3_column_double(statement.get(), c));
                break;
            default:
                row << QString::fromStdString(statement.text(c));
            }
        }
        table.push_back(row);
    }
    return table;
}

Table serverRows(db::Connection& connection, const QString& sql) {
    Table table;
    for (const db::Row& values : connection.execute(sql, {}).rows) {
        QStringList row;
        for (const db::Value& value : values)
            row << (value.isNull()     ? QString("<null>")
                    : value.isNumber() ? canonicalNumber(value.toDouble())
                                       : value.toString());
        table.push_back(row);
    }
    return table;
}

class PackageAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        R10_REQUIRE_PLANT_SERVER();
        const DemoServer& server = DemoServer::get();
        embedded_ = plantdb::ServerSession::logon(server.embeddedPath(), kServerCredentials.user,
                                                  kServerCredentials.password);
        plantdb::Statement role(embedded_->handle(), "SELECT ORA_SET_ROLE('KAVRO_USER', ?)");
        role.bind(1, kServerCredentials.rolePassword);
        role.step();
        plantdb::execute(embedded_->handle(), "SELECT KAVRO_SET_NLS_PARAMETERS()");
        server_ = server.connection();
    }

    // Runs the embedded and the server form of one question and expects the same rows.
    void expectSameAnswers(const std::string& embeddedSql, const QString& serverSql) {
        const Table expected = embeddedRows(embedded_->handle(), embeddedSql);
        const Table actual = serverRows(*server_, serverSql);
        ASSERT_FALSE(expected.empty()) << embeddedSql;
        ASSERT_EQ(actual.size(), expected.size()) << embeddedSql;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << "row " << i << " of " << embeddedSql;
    }

    std::unique_ptr<plantdb::ServerSession> embedded_;
    std::unique_ptr<db::Connection> server_;
};

TEST_F(PackageAnswers, TheServerHoldsTheSameDemoDayAsTheFile) {
    expectSameAnswers(
        "SELECT ID_REGISTRO_ABATE, ID_LOTE_ABATE, NUMERO_BRINCO, RESULTADO_CLASSIFICACAO, "
        "PROCEDENCIA_PH, PROCEDENCIA_PH_B, DATA_ABATE FROM REGISTRO_ABATE ORDER BY 1",
        R"(SELECT "ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "NUMERO_BRINCO",
                  "RESULTADO_CLASSIFICACAO", "PROCEDENCIA_PH", "PROCEDENCIA_PH_B",
                  (EXTRACT(EPOCH FROM "DATA_ABATE" - TIMESTAMP '1899-12-30') / 86400)::NUMERIC
           FROM "KAVRO_PEC"."REGISTRO_ABATE" ORDER BY 1)");
    expectSameAnswers(
        "SELECT ID_HISTORICO_ABERTURA_CAMARA_ITEM, ID_REGISTRO_ABATE, BANDA, VALOR_PH, "
        "DATA_LEITURA FROM HISTORICO_ABERTURA_CAMARA_ITEM ORDER BY 1",
        R"(SELECT "ID_HISTORICO_ABERTURA_CAMARA_ITEM", "ID_REGISTRO_ABATE", "BANDA", "VALOR_PH",
                  (EXTRACT(EPOCH FROM "DATA_LEITURA" - TIMESTAMP '1899-12-30') / 86400)::NUMERIC
           FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" ORDER BY 1)");
    expectSameAnswers(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, length(LOGOTIPO) FROM EMPRESA ORDER BY 1",
        R"(SELECT "CODIGO_EMPRESA", "RAZAO_SOCIAL", length("LOGOTIPO")
                         FROM "KAVRO_FIS"."EMPRESA" ORDER BY 1)");
}

TEST_F(PackageAnswers, DestinationAndAnomalyListsForEveryCarcassAndBand) {
    std::string embedded = "SELECT ID_REGISTRO_ABATE";
    QString server = R"(SELECT "ID_REGISTRO_ABATE")";
    for (const char* band : {"A", "B", "AB"}) {
        embedded +=
            std::string(", KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(ID_REGISTRO_ABATE, '") +
            band +
            "'), KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL("
            "ID_REGISTRO_ABATE, 'PH', 0, 0, '" +
            band + "')";
        server +=
            QString(
                R"(, "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"("ID_REGISTRO_ABATE", '%1'),
            "KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL"("ID_REGISTRO_ABATE", 'PH', 0, 0, '%1'))")
                .arg(band);
    }
    expectSameAnswers(embedded + " FROM REGISTRO_ABATE ORDER BY 1",
                      server + R"( FROM "KAVRO_PEC"."REGISTRO_ABATE" ORDER BY 1)");
    // The demo day is only a fair comparison if the lists are not all empty.
    const Table lists = serverRows(
        *server_,
        R"(SELECT COUNT("KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"("ID_REGISTRO_ABATE", 'AB')),
                            COUNT("KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL"("ID_REGISTRO_ABATE", 'PH', 0, 0, 'AB'))
                     FROM "KAVRO_PEC"."REGISTRO_ABATE")");
    EXPECT_NE(lists[0][0], "0");
    EXPECT_NE(lists[0][1], "0");
}

// The plan the server makes, as one text.
QString planOf(db::Connection& connection, const QString& sql) {
    QStringList lines;
    for (const QStringList& row : serverRows(connection, "EXPLAIN " + sql))
        lines << row.join(' ');
    return lines.join('\n');
}

// The report asks for thousands of halves by key and for two lists per half. Under the role
// gate, a key look-up must still use its index, and the lists must fold into the asking
// statement's plan rather than run a statement of their own per row; either slip makes a
// busy day's register many times slower on the server while every answer stays the same.
TEST_F(PackageAnswers, KeysUseTheirIndexesUnderTheGateAndTheListsFoldIntoTheStatement) {
    server_->execute("SET enable_seqscan = off", {});
    const QString lookUp = planOf(*server_, R"(SELECT "VALOR_PH"
        FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" WHERE "ID_REGISTRO_ABATE" = 1)");
    server_->execute("RESET enable_seqscan", {});
    EXPECT_TRUE(lookUp.contains("Index")) << lookUp.toStdString();
    EXPECT_FALSE(lookUp.contains("Seq Scan")) << lookUp.toStdString();

    const QString lists = planOf(*server_, R"(SELECT
        (SELECT "CONCATENA_DESTINO" FROM
            "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO_ROWS"(R."ID_REGISTRO_ABATE", 'A')),
        (SELECT "CONCATENA_ANOMALIAS_PONTO_CTRL" FROM
            "KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL_ROWS"(
                R."ID_REGISTRO_ABATE", 'PH', 0, 0, 'AB'))
        FROM "KAVRO_PEC"."REGISTRO_ABATE" R)");
    EXPECT_TRUE(lists.contains("DESTINO_ABATE")) << lists.toStdString();
    EXPECT_FALSE(lists.contains("Function Scan")) << lists.toStdString();
}

// A report run writes its openings under key 8 before it asks for their halves' destination
// lists three times; the session works each list out once, when the opening is written, and
// answers from it until the opening is written again (the next run) or leaves key 8.
TEST_F(PackageAnswers, ARunsDestinationListsAreWorkedOutOnceWhenItsOpeningsAreWritten) {
    // Every half of the day, with the band the report asks for, its kept list and its list
    // worked out afresh.
    const QString halves = R"(SELECT I."ID_REGISTRO_ABATE", B.band,
            (SELECT "CONCATENA_DESTINO" FROM
                "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO_ROWS"(I."ID_REGISTRO_ABATE", B.band)),
            (SELECT "CONCATENA_DESTINO" FROM
                "KAVRO_PEC"."DESTINATION_LIST"(I."ID_REGISTRO_ABATE", B.band))
        FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" I
        JOIN "KAVRO_PEC"."REGISTRO_ABATE" R ON R."ID_REGISTRO_ABATE" = I."ID_REGISTRO_ABATE"
        JOIN "KAVRO_PEC"."PARAMETROS" P ON P."CODIGO_EMPRESA" = R."CODIGO_EMPRESA"
        CROSS JOIN LATERAL (SELECT CASE P."UTILIZA_DESCLASSIFICACAO_BANDA"
                                       WHEN 1 THEN CASE I."BANDA" WHEN 1 THEN 'A' ELSE 'B' END
                                       ELSE 'AB' END AS band) B
        ORDER BY 1, 2)";
    const QString kept = R"(SELECT COUNT(*) FROM pg_temp."RUN_DESTINATION_LISTS")";
    const QString writeOpenings = R"(INSERT INTO pg_temp."CLAUSULA_IN" ("CHAVE", "NUMERO")
        SELECT 8, "ID_HISTORICO_ABERTURA_CAMARA" FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA")";
    server_->execute(R"(DELETE FROM pg_temp."CLAUSULA_IN")", {});
    ASSERT_EQ(serverRows(*server_, kept)[0][0], "0");

    server_->execute(writeOpenings, {});
    const Table afterWrite = serverRows(*server_, halves);
    ASSERT_GT(afterWrite.size(), 50u);
    int listed = 0;
    for (const QStringList& half : afterWrite) {
        EXPECT_EQ(half[2], half[3]) << half.join(' ').toStdString();
        listed += half[3] != "<null>" ? 1 : 0;
    }
    EXPECT_GT(listed, 0);
    // One list per carcass and band asked for.
    const int keptLists = serverRows(*server_, kept)[0][0].toInt();
    EXPECT_GT(keptLists, 0);
    EXPECT_LE(keptLists, static_cast<int>(afterWrite.size()));

    // The kept list is what the statements read; writing the openings again works it out again.
    server_->execute(R"(UPDATE pg_temp."RUN_DESTINATION_LISTS" SET "LIST" = 'kept')", {});
    EXPECT_EQ(serverRows(*server_, halves)[0][2], "kept");
    server_->execute(writeOpenings, {});
    EXPECT_EQ(serverRows(*server_, halves), afterWrite);

    // Openings leaving key 8 take their lists with them; the answers stay the same.
    server_->execute(R"(UPDATE pg_temp."RUN_DESTINATION_LISTS" SET "LIST" = 'kept')", {});
    server_->execute(R"(DELETE FROM pg_temp."CLAUSULA_IN" WHERE "CHAVE" = 8)", {});
    EXPECT_EQ(serverRows(*server_, kept)[0][0], "0");
    EXPECT_EQ(serverRows(*server_, halves), afterWrite);
}

TEST_F(PackageAnswers, LotNamesHoursPermissionsAndCompany) {
    expectSameAnswers(
        "SELECT ID_LOTE_ABATE, KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE(ID_LOTE_ABATE), "
        "KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE(ID_LOTE_ABATE) FROM LOTE_ABATE ORDER BY 1",
        R"(SELECT "ID_LOTE_ABATE", "KAVRO_PEC"."PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE"("ID_LOTE_ABATE"),
                  "KAVRO_PEC"."PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE"("ID_LOTE_ABATE")
           FROM "KAVRO_PEC"."LOTE_ABATE" ORDER BY 1)");
    expectSameAnswers(
        "SELECT ID_HISTORICO_ABERTURA_CAMARA, "
        "KAVRO_DIFERENCA_DATA_HORA(DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA), "
        "KAVRO_HORAS(KAVRO_DIFERENCA_DATA_HORA(DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA)), "
        "KAVRO_HORAS(KAVRO_DIFERENCA_DATA_HORA(DATA_INICIO_COLETA, DATA_FIM_COLETA)) "
        "FROM HISTORICO_ABERTURA_CAMARA ORDER BY 1",
        R"(SELECT "ID_HISTORICO_ABERTURA_CAMARA",
                  "KAVRO"."DIFERENCA_DATA_HORA"("DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA"),
                  "KAVRO"."HORAS"("KAVRO"."DIFERENCA_DATA_HORA"("DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA")),
                  "KAVRO"."HORAS"("KAVRO"."DIFERENCA_DATA_HORA"("DATA_INICIO_COLETA", "DATA_FIM_COLETA"))
           FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" ORDER BY 1)");
    expectSameAnswers("SELECT CODIGO_EMPRESA, KAVRO_PERMISSAO_EMPRESA(CODIGO_EMPRESA), "
                      "KAVRO_PERMISSAO_EMPRESA(NULL) "
                      "FROM EMPRESA ORDER BY 1",
                      R"(SELECT "CODIGO_EMPRESA", "KAVRO"."PERMISSAO_EMPRESA"("CODIGO_EMPRESA"),
                  "KAVRO"."PERMISSAO_EMPRESA"(NULL) FROM "KAVRO_FIS"."EMPRESA" ORDER BY 1)");
    // Hours across the sign and the rounding to the minute.
    expectSameAnswers("SELECT KAVRO_HORAS(1.1041667), KAVRO_HORAS(-0.5), KAVRO_HORAS(0.000347), "
                      "KAVRO_HORAS(NULL), KAVRO_PKG_KAVRO_GET_EMPRESA()",
                      R"(SELECT "KAVRO"."HORAS"(1.1041667), "KAVRO"."HORAS"(-0.5),
                                "KAVRO"."HORAS"(0.000347), "KAVRO"."HORAS"(NULL),
                                "KAVRO"."PKG_KAVRO_GET_EMPRESA"())");
}

} // namespace
} // namespace r10::postgres::test
