/*
 * Generates demo plant databases and checks them with plain SQL: whether one day's data is
 * complete, consistent and varied, and how the generator treats its options and target files.
 * options() fixes the date and credentials that the expected values rest on, while head count and
 * seed vary by test. The DemoDay tests share one file, written before the first of them runs, and
 * query it through a single owner connection, so they must only read. The DemoGenerator tests
 * build small databases of their own, because they compare runs, provoke refusals or replace
 * files.
 */
#include "plantdb/demo/DemoGenerator.h"
#include "plantdb/PlantTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace r10::plantdb::test {
namespace {

using demo::DemoError;
using demo::DemoOptions;

// The date and credentials come back as literals in the tests below (day number 46370, the logon,
// the connection file's text), so a change here must be made there too. `replace` keeps its
// default, under which an existing file is refused.
DemoOptions options(int head, std::uint64_t seed = 7) {
    DemoOptions o;
    o.date = QDate(2026, 12, 14);
    o.head = head;
    o.seed = seed;
    o.credentials = {"Qualidade", "senha-demo-1", "papel-demo-2"};
    return o;
}

// Every plant table, every row, in key order, as text: the demo day's whole content apart from
// the salted hashes.
std::string dump(sqlite3* db) {
    std::string text;
    for (const auto& table : rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'ORA_%' ORDER BY name")) {
        // Builds one SQL expression per table: columns A and B give quote(A) || '|' || quote(B).
        // quote() turns NULL into the word NULL; without it one empty column would make the whole
        // concatenation NULL and leave no text to dereference below.
        std::string columns;
        for (const auto& column :
             rows(db, "SELECT name FROM pragma_table_info('" + *table[0] + "')"))
            columns += (columns.empty() ? "quote(" : " || '|' || quote(") + *column[0] + ")";
        text += "# " + *table[0] + "\n";
        // Sorts by the joined text, so an integer key 10 comes before 2. That is enough here: the
        // order no longer depends on how the rows were inserted.
        for (const auto& row : rows(db, "SELECT " + columns + " FROM " + *table[0] + " ORDER BY 1"))
            text += *row[0] + "\n";
    }
    return text;
}

// One generated 800-head day shared by the tests that only read it.
class DemoDay : public ::testing::Test {
protected:
    // Runs once for the suite, before any fixture object exists, which is why everything it fills
    // is static. The owner connection can only be opened after the file has been generated.
    static void SetUpTestSuite() {
        dir_ = new r10::test::TempDir;
        path_ = dir_->file("plant.db").toStdString();
        summary_ = demo::createDemoDatabase(path_, options(demo::kDefaultHead));
        owner_ = new PlantDatabase(PlantDatabase::open(path_));
    }
    // The connection is closed before the folder holding its file goes away; Windows does not
    // delete a file that is still open.
    static void TearDownTestSuite() {
        delete owner_;
        delete dir_;
    }
    // Dereferences the result unchecked, so the query must yield a row whose first column is not
    // NULL. COUNT(*) always does.
    static std::string count(const std::string& sql) { return *scalar(owner_->handle(), sql); }

    static inline r10::test::TempDir* dir_ = nullptr;
    static inline std::string path_;
    static inline demo::DemoSummary summary_;
    static inline PlantDatabase* owner_ = nullptr;
};

// 46370 is 14 December 2026, the date set in options(), as a day count in which 30 December 1899
// is day 0. The condition only works in queries that give REGISTRO_ABATE the alias R.
constexpr const char* kOnTheDay = "R.DATA_ABATE = 46370";

TEST_F(DemoDay, EveryCarcassOfTheDayHangsWithBothSidesInOneOpening) {
    EXPECT_EQ(summary_.carcasses, 800);
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM REGISTRO_ABATE R WHERE ") + kOnTheDay),
              "800");
    // The inner text reads count:bands:openings, so '2:1,2:1' means two readings, for sides 1 and
    // 2, in one distinct opening. The innermost ORDER BY BANDA keeps the list from arriving as
    // 2,1. Carcasses with a different text are counted, and none may be.
    EXPECT_EQ(count(std::string(R"(SELECT COUNT(*) FROM REGISTRO_ABATE R WHERE )") + kOnTheDay +
                    R"( AND (SELECT COUNT(*) || ':' || GROUP_CONCAT(BANDA) || ':' ||
                          COUNT(DISTINCT ID_HISTORICO_ABERTURA_CAMARA)
                          FROM (SELECT * FROM HISTORICO_ABERTURA_CAMARA_ITEM I
                                WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE ORDER BY BANDA))
                         <> '2:1,2:1')"),
              "0");
    // NULL needs its own test, because a comparison with NULL is never true and a missing reading
    // would otherwise not be counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA_ITEM "
                    "WHERE VALOR_PH < 5.35 OR VALOR_PH > 6.6 OR VALOR_PH IS NULL"),
              "0");
    const double mean =
        std::stod(count("SELECT AVG(VALOR_PH) FROM HISTORICO_ABERTURA_CAMARA_ITEM"));
    EXPECT_NEAR(mean, 5.75, 0.1);
}

TEST_F(DemoDay, ChambersAndOpeningsCoverTheReportsCases) {
    // The first chamber of the main line is opened twice, once with maturation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT ID_CAMARA FROM HISTORICO_ABERTURA_CAMARA "
                    "WHERE DATA_ABATE = 46370 GROUP BY ID_CAMARA "
                    "HAVING COUNT(*) = 2 AND SUM(MATURACAO) = 1)"),
              "1");
    // DISTINCT matters because a chamber opened twice has two rows and would otherwise count twice
    // towards the four.
    EXPECT_GE(std::stoi(count("SELECT COUNT(DISTINCT H.ID_CAMARA) FROM HISTORICO_ABERTURA_CAMARA H "
                              "JOIN CAMARA C USING (ID_CAMARA) WHERE H.DATA_ABATE = 46370 AND "
                              "C.TIPO_CAMARA = 'C' AND C.ATIVO = 1")),
              4);
    // Inactive chambers of type 'C' must exist, yet the next check allows no opening in an
    // inactive chamber on the day.
    EXPECT_NE(count("SELECT COUNT(*) FROM CAMARA WHERE ATIVO = 0 AND TIPO_CAMARA = 'C'"), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA H JOIN CAMARA C USING "
                    "(ID_CAMARA) WHERE C.ATIVO = 0 AND H.DATA_ABATE = 46370"),
              "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA H JOIN CAMARA C USING "
                    "(ID_CAMARA) WHERE C.TIPO_CAMARA <> 'C' AND H.DATA_ABATE = 46370"),
              "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CAMARA C WHERE NOT EXISTS (SELECT 1 FROM "
                    "ENDERECO_ALMOXARIFADO E WHERE E.ID_CAMARA = C.ID_CAMARA)"),
              "0");
    // Closing comes before opening: the chamber is shut on the carcasses first and opened hours
    // later, and the readings are collected after that. The comparisons are strict, so two equal
    // times count as a violation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA WHERE NOT "
                    "(DATA_FECHAMENTO_CAMARA < DATA_ABERTURA_CAMARA AND DATA_ABERTURA_CAMARA < "
                    "DATA_INICIO_COLETA AND DATA_INICIO_COLETA < DATA_FIM_COLETA)"),
              "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA WHERE "
                    "ID_ENTIDADE_FUNCIONARIO IS NULL"),
              "0");
    EXPECT_EQ(std::to_string(summary_.openings),
              count("SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = 46370"));
}

TEST_F(DemoDay, CompaniesDifferInPermissionLogoAndParameters) {
    // The user is stored in upper case although options() passes "Qualidade". The inner ORDER BY
    // fixes the order in which GROUP_CONCAT sees the codes.
    EXPECT_EQ(count("SELECT GROUP_CONCAT(CODIGO_EMPRESA) FROM (SELECT CODIGO_EMPRESA FROM "
                    "USUARIO_EMPRESA WHERE USUARIO = 'QUALIDADE' ORDER BY 1)"),
              "1,2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMPRESA"), "3");
    // Each entry is the company, a colon and its two flags run together: 1:11 has both switched
    // on, 2:00 both off. The third company has no PARAMETROS row.
    EXPECT_EQ(count("SELECT GROUP_CONCAT(CODIGO_EMPRESA || ':' || DATA_EMISSAO_RELATORIO || "
                    "UTILIZA_DESCLASSIFICACAO_BANDA) FROM PARAMETROS"),
              "1:11,2:00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMPRESA WHERE LOGOTIPO IS NULL"), "2");

    // The logo is binary, so it is read from the statement itself instead of through the text
    // helpers. SQLite's blob pointer is valid only until the statement moves on or ends;
    // QByteArray copies the bytes at once.
    Statement logo(owner_->handle(), "SELECT LOGOTIPO FROM EMPRESA WHERE CODIGO_EMPRESA = 1");
    ASSERT_TRUE(logo.step());
    const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(logo.get(), 0)),
                           sqlite3_column_bytes(logo.get(), 0));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
    EXPECT_EQ(image.size(), QSize(160, 60));

    EXPECT_NE(count("SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE TIPO_PROCESSO = 'M' AND ATIVA = 1"),
              "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE TIPO_PROCESSO <> 'M'"), "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE ATIVA = 0"), "0");
}

TEST_F(DemoDay, CarcassesCarryTheVarietyTheReportShows) {
    // Starts at FROM and ends inside the WHERE clause, so each check puts its SELECT in front and
    // adds further conditions with AND.
    const std::string day = std::string(" FROM REGISTRO_ABATE R WHERE ") + kOnTheDay;
    EXPECT_NE(count("SELECT COUNT(*)" + day + " AND RESULTADO_CLASSIFICACAO = 'EX'"), "0");
    EXPECT_NE(count("SELECT COUNT(*)" + day + " AND RESULTADO_CLASSIFICACAO <> 'EX'"), "0");
    // Unclassified carcasses need their own check: NULL <> 'EX' is not true, so the query above
    // does not count them.
    EXPECT_NE(count("SELECT COUNT(*)" + day + " AND RESULTADO_CLASSIFICACAO IS NULL"), "0");
    EXPECT_NE(count("SELECT COUNT(*)" + day + " AND PROCEDENCIA_PH IS NOT NULL"), "0");
    EXPECT_NE(count("SELECT COUNT(*)" + day + " AND PROCEDENCIA_PH_B IS NOT NULL"), "0");
    // Most carcasses but not all must have an ID_DIA: more than 640 of the 800, which is 80 per
    // cent, and at least one without.
    const int withDia = std::stoi(count("SELECT COUNT(*)" + day + " AND ID_DIA IS NOT NULL"));
    EXPECT_GT(withDia, 640);
    EXPECT_LT(withDia, 800);
    EXPECT_EQ(count("SELECT COUNT(*)" + day + " AND NUMERO_BRINCO IS NULL"), "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM TIPIFICACAO_GADO WHERE GRAXARIA = 1 AND "
                    "MOTIVO_DESCLASSIFICACAO LIKE 'Graxaria%'"),
              "0");

    // Anomalies at the pH control point on a few per cent of sides, some code repeated.
    const double anomalous = std::stod(
        count("SELECT COUNT(DISTINCT ID_REGISTRO_ABATE || '-' || IFNULL(BANDA, 0)) * 1.0 / 1600 "
              "FROM HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'PH'"));
    // The share is taken of 1600 sides, 800 carcasses times two, so the bounds mean more than 16
    // and fewer than 160 sides. IFNULL(BANDA, 0) keeps anomalies of the whole carcass in the
    // count, since their NULL band would turn the joined key into NULL, which COUNT(DISTINCT)
    // skips.
    EXPECT_GT(anomalous, 0.01);
    EXPECT_LT(anomalous, 0.10);
    EXPECT_NE(count("SELECT COUNT(*) FROM (SELECT 1 FROM HISTORICO_ANOMALIA GROUP BY "
                    "ID_REGISTRO_ABATE, BANDA, CODIGO_MOTIVO HAVING COUNT(*) > 1)"),
              "0");

    // Destinations: type P and others, with and without maturation limits and classification.
    EXPECT_NE(count("SELECT COUNT(*) FROM DESTINO_ABATE WHERE TIPO_DESTINO = 'P'"), "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM DESTINO_ABATE WHERE TIPO_DESTINO <> 'P'"), "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM DESTINO_ABATE WHERE LIMITE_PH_MATURADO IS NOT NULL"),
              "0");
    EXPECT_NE(count("SELECT COUNT(*) FROM DESTINO_ABATE WHERE LIMITE_PH IS NOT NULL AND "
                    "LIMITE_PH_MATURADO IS NULL"),
              "0");
    // The LEFT JOIN keeps lots without a purchase order. Their O columns are NULL, so they are
    // counted as failures instead of dropping out of the result.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ABATE L LEFT JOIN ORDEM_COMPRA_GADO O USING "
                    "(ID_ORDEM_COMPRA_GADO) WHERE L.DATA = 46370 AND (O.CODIGO_EMPRESA IS NULL "
                    "OR O.ID_PROPRIEDADE_RURAL IS NULL)"),
              "0");
}

TEST_F(DemoDay, ItemResultsAgreeWithTheServersDestinationList) {
    auto session = ServerSession::logon(path_, "qualidade", "senha-demo-1");
    // The destination function refuses a session without this role, so the role must be set before
    // the query below.
    exec(session->handle(), "SELECT ORA_SET_ROLE('KAVRO_USER', 'papel-demo-2')");
    // A side is "EX" exactly when the server finds a destination it is fit for.
    EXPECT_EQ(*scalar(session->handle(), R"(
        SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA_ITEM I
          JOIN REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE
          JOIN TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO
         WHERE T.GRAXARIA = 0 AND I.RESULTADO_CLASSIFICACAO IS NOT NULL
           AND (I.RESULTADO_CLASSIFICACAO = 'EX') <>
               (KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(R.ID_REGISTRO_ABATE,
                    CASE I.BANDA WHEN 1 THEN 'A' ELSE 'B' END) IS NOT NULL))"),
              "0");
    // Without any 'EX' item the agreement above could hold merely because both sides of the
    // comparison found nothing.
    EXPECT_NE(*scalar(session->handle(),
                      "SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA_ITEM WHERE "
                      "RESULTADO_CLASSIFICACAO = 'EX'"),
              "0");
}

TEST_F(DemoDay, CredentialsAreStoredOnlyAsSaltedHashes) {
    QFile file(QString::fromStdString(path_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("senha-demo-1"));
    EXPECT_FALSE(bytes.contains("papel-demo-2"));
    // The hash is the standard Argon2 text form. The pattern pins the variant, version and costs
    // (7168 KiB of memory, 5 passes, 1 lane) and leaves the salt and digest after the last $ open,
    // as they vary.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORA_USERS WHERE NAME = 'QUALIDADE' AND "
                    "CAST(HASH AS TEXT) LIKE '$argon2id$v=19$m=7168,t=5,p=1$%'"),
              "1");

    QFile connection(QString::fromStdString(summary_.connectionPath));
    ASSERT_TRUE(connection.open(QIODevice::ReadOnly));
    EXPECT_EQ(connection.readAll(),
              QByteArray("SERVER NAME=") +
                  QFileInfo(QString::fromStdString(path_)).absoluteFilePath().toUtf8() +
                  "\nUSER NAME=Qualidade\nPASSWORD=senha-demo-1\n"
                  "DEFAULT COMPANY=1\n");
#ifndef _WIN32 // Qt reads no Windows access list (the file's owner-only list is set all the same)
    // Qt reports the rights of the current user beside those of the owner, so the user bits are
    // masked out first. What remains must be exactly read and write for the owner; one bit for
    // group or others breaks the equality.
    EXPECT_EQ(connection.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

TEST(DemoGenerator, SameOptionsGiveTheSameDayAndAnotherSeedAnotherDay) {
    r10::test::TempDir dir;
    auto generate = [&](const char* name, std::uint64_t seed) {
        const std::string path = dir.file(name).toStdString();
        demo::createDemoDatabase(path, options(150, seed));
        // The temporary PlantDatabase lives until the end of the full expression, so its handle
        // stays open while dump() runs.
        return dump(PlantDatabase::open(path).handle());
    };
    const std::string first = generate("a.db", 7);
    // Guards the comparison below: two empty dumps would be equal as well.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_EQ(first, generate("b.db", 7));
    EXPECT_NE(first, generate("c.db", 8));
}

TEST(DemoGenerator, HeadCountMustBeWithinTheLimits) {
    for (int head : {0, -5, demo::kMaxHead + 1}) {
        SCOPED_TRACE(head);
        PlantFile plant;
        EXPECT_THROW(demo::fillDemoDay(plant.open(), options(head)), DemoError);
        // A refused head count must leave no carcass behind, and a fresh connection sees only what
        // was committed.
        EXPECT_EQ(scalar(plant.open().handle(), "SELECT COUNT(*) FROM REGISTRO_ABATE"), "0");
    }
    PlantFile plant;
    const demo::DemoSummary one = demo::fillDemoDay(plant.open(), options(1));
    EXPECT_EQ(one.carcasses, 1);
    // The smallest valid day: one carcass needs one opening, and its two sides give the two
    // readings counted below.
    EXPECT_EQ(one.openings, 1);
    EXPECT_EQ(scalar(plant.open().handle(),
                     "SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA_ITEM I JOIN "
                     "HISTORICO_ABERTURA_CAMARA H USING (ID_HISTORICO_ABERTURA_CAMARA) "
                     "WHERE H.DATA_ABATE = 46370"),
              "2");
}

TEST(DemoGenerator, ExistingFilesAreReplacedOnlyWhenAsked) {
    r10::test::TempDir dir;
    const std::string path = dir.file("plant.db").toStdString();
    EXPECT_EQ(demo::connectionFilePath(path), dir.file("plant.conn").toStdString());
    demo::createDemoDatabase(path, options(5));

    // A second run without replace refuses and leaves the first day untouched.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(demo::createDemoDatabase(path, options(6)), DemoError);
    {
        // Closed again before the replacement: Windows replaces no file that is open.
        QFile after(QString::fromStdString(path));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
    }

    // Six head instead of five, so the returned count shows that the new day was generated.
    DemoOptions again = options(6);
    again.replace = true;
    EXPECT_EQ(demo::createDemoDatabase(path, again).carcasses, 6);
    // entryList sorts by name, which puts plant.conn first. The extra parentheses keep the comma
    // in the braces from splitting the macro's arguments.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"plant.conn", "plant.db"}))
        << "no partial files left behind";

    DemoOptions noRole = options(5);
    noRole.credentials.rolePassword.clear();
    EXPECT_THROW(demo::createDemoDatabase(dir.file("other.db").toStdString(), noRole), DemoError);
    // The refusal must also leave no database at the target path.
    EXPECT_FALSE(QFileInfo::exists(dir.file("other.db")));
}

} // namespace
} // namespace r10::plantdb::test
