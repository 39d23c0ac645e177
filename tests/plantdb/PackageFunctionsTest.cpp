// The server's packages on a tiny hand-made plant whose answers can be worked out by hand.

#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>

namespace r10::plantdb::test {
namespace {

// Destinations, by PRIORIDADE: EU (1, traceable, 5.40-5.80, matured 5.40-5.90), HIL (2,
// traceable, up to 5.80, no maturation limits), CHN (3, traceable, 5.40-6.00, matured up to
// 6.10), ARAB (4, not traceable, up to 6.20), MI (9, type 'M', never a candidate), OLD (2,
// inactive). Opening 10 is without maturation, 11 with it. Lot 1 comes from EU, lot 2 from CHN,
// lot 3 from MI.
constexpr const char* kFixture = R"SQL(
INSERT INTO DESTINO_ABATE VALUES
  (1, 'EU', 'União Europeia', 'P', 1, 1, 'A', 5.40, 5.80, 5.40, 5.90),
  (2, 'HIL', 'Cota Hilton', 'P', 1, 2, 'H', NULL, 5.80, NULL, NULL),
  (3, 'CHN', 'China', 'P', 1, 3, 'C', 5.40, 6.00, NULL, 6.10),
  (4, 'ARAB', 'Países Árabes', 'P', 1, 4, NULL, NULL, 6.20, NULL, NULL),
  (5, 'MI', 'Mercado Interno', 'M', 1, 9, NULL, NULL, NULL, NULL, NULL),
  (6, 'OLD', 'Desativado', 'P', 0, 2, 'O', NULL, NULL, NULL, NULL);
INSERT INTO ENTIDADE VALUES (50, 5001, 'João Batista Ferreira', 'P', NULL, 'Rio Verde', 'GO');
INSERT INTO PROPRIEDADE_RURAL VALUES (60, 'Fazenda Santa Rita', 50, 'Rio Verde', 'GO');
INSERT INTO ORDEM_COMPRA_GADO VALUES (70, 1, 901, 46369, 50, 60, 40);
INSERT INTO LOTE_ABATE VALUES (1, 1, 46370, 70, 1, 40), (2, 2, 46370, NULL, 3, 20),
  (3, 3, 46370, NULL, 5, 10);
INSERT INTO HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, ID_LINHA_PRODUCAO, ID_CAMARA,
  DATA_ABATE, MATURACAO) VALUES (10, 1, 1, 46370, 0), (11, 1, 2, 46370, 1);
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  PROCEDENCIA_PH, PROCEDENCIA_PH_B) VALUES
  (100, 1, 1, 1, NULL, NULL), (101, 1, 2, 1, 3, NULL), (102, 1, 3, 2, NULL, 1),
  (103, 1, 4, 1, NULL, NULL), (104, 1, 5, 1, NULL, NULL), (105, 1, 6, 1, NULL, NULL),
  (106, 1, 7, 3, NULL, NULL), (107, 1, 8, 1, NULL, NULL), (108, 1, 9, 1, NULL, NULL),
  (109, 1, 10, 1, NULL, NULL), (110, 1, 11, 1, NULL, NULL), (111, 1, 12, 1, NULL, NULL);
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH) VALUES
  (1, 10, 100, 1, 5.60), (2, 10, 100, 2, 5.95), (3, 10, 101, 1, 5.50), (4, 10, 101, 2, 5.50),
  (5, 10, 102, 1, 5.70), (6, 10, 102, 2, 5.70), (7, 11, 103, 1, 5.85), (8, 11, 103, 2, 6.15),
  (9, 10, 104, 1, 5.60), (10, 10, 104, 2, 5.60), (11, 10, 105, 1, 5.60), (12, 10, 105, 2, 5.60),
  (13, 10, 106, 1, 5.60), (14, 10, 106, 2, 5.60), (15, 10, 107, 1, 5.60),
  (16, 10, 108, 1, 5.80), (17, 10, 108, 2, 5.39), (19, 10, 109, 1, 5.95), (18, 10, 109, 1, 5.60),
  (20, 10, 109, 2, 6.10), (21, 10, 109, 2, 5.50), (22, 10, 110, 1, 5.60), (23, 10, 110, 2, 5.60),
  (24, 10, 111, 1, 5.85), (25, 11, 111, 1, 5.85);
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE,
  CODIGO_MOTIVO) VALUES
  (1, 104, 1, 'PH', 12), (2, 104, 1, 'PH', 15), (3, 104, 1, 'PH', 12), (4, 104, 2, 'DIF', 17),
  (5, 105, NULL, 'PH', 21), (6, 110, 2, 'PH', 12);
INSERT INTO USUARIO_EMPRESA VALUES ('QUALIDADE', 1);
)SQL";

// One plant and one session serve the whole suite, so whatever a test changes in the session is
// still there for the next one. The plant's rows are written by the owner before the session
// opens.
class PackageFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plant_ = new PlantFile;
        plant_->open().execute(kFixture);
        session_ = plant_->moduleSession().release();
    }
    static void TearDownTestSuite() {
        delete session_;
        delete plant_;
    }
    // Returns an empty optional when the function answers NULL, which the tests compare with
    // `none`.
    static std::optional<std::string> ask(const std::string& sql) {
        return scalar(session_->handle(), "SELECT " + sql);
    }
    // Gives the error's text, or "no error" when the call succeeds, so a missing error shows up as
    // a plain mismatch of two strings.
    static std::string failure(const std::string& sql) {
        try {
            ask(sql);
        } catch (const SqlError& error) {
            return error.what();
        }
        return "no error";
    }
    static inline PlantFile* plant_ = nullptr;
    static inline ServerSession* session_ = nullptr;
};

// One question to the destination function and its answer. An empty `expected` stands for NULL,
// and `why` only explains the case in test output.
struct DestinationCase {
    int carcass;
    const char* band;
    std::optional<std::string> expected;
    const char* why;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to name a failing
// case; without it the struct would be printed as raw bytes.
void PrintTo(const DestinationCase& c, std::ostream* os) {
    *os << c.carcass << " " << c.band << ": " << c.why;
}

// Inherits the static plant and session, and with them the set-up. This suite and the
// PackageFunctions suite each fill and delete the same two pointers, which works because
// GoogleTest runs one suite after the other.
class ConcatenaDestino : public PackageFunctions,
                         public ::testing::WithParamInterface<DestinationCase> {};

// The expected string fixes the order and the separator as well as the members: codes by ascending
// PRIORIDADE, joined with a comma and a space.
TEST_P(ConcatenaDestino, ListsTheDestinationsTheSideIsFitFor) {
    const DestinationCase& c = GetParam();
    EXPECT_EQ(ask("KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(" + std::to_string(c.carcass) +
                  ", '" + c.band + "')"),
              c.expected);
}

const std::optional<std::string> none;

// The origin is the side's own destination, else the carcass's, else the lot's, and destinations
// ranked ahead of it drop out: origin CHN (3) leaves CHN and ARAB. Limits come next: 5.95 exceeds
// the 5.80 of EU and HIL but fits CHN's 6.00. A matured opening uses only the maturation limits,
// so at 6.15 HIL passes for lack of any, while EU (5.90) and CHN (6.10) fail. The latest reading
// is the one with the highest ID: carcass 109 has row 19 inserted before row 18, and 19 counts.
INSTANTIATE_TEST_SUITE_P(
    HandMadePlant, ConcatenaDestino,
    ::testing::Values(
        DestinationCase{100, "A", "EU, HIL, CHN, ARAB", "EU origin, pH 5.60"},
        DestinationCase{100, "B", "CHN, ARAB", "pH 5.95 is above EU and HIL"},
        DestinationCase{100, "AB", "CHN, ARAB", "the carcass needs both sides"},
        DestinationCase{101, "B", "CHN, ARAB", "side B inherits the carcass's pH destination"},
        DestinationCase{102, "A", "CHN, ARAB", "side A keeps the lot's CHN origin"},
        DestinationCase{102, "B", "EU, HIL, CHN, ARAB", "side B has its own EU destination"},
        DestinationCase{103, "A", "EU, HIL, CHN, ARAB", "matured: 5.85 within EU's 5.90"},
        DestinationCase{103, "B", "HIL, ARAB", "matured 6.15: HIL has no maturation limits"},
        DestinationCase{104, "A", "ARAB", "an anomaly bars the traceable destinations"},
        DestinationCase{104, "B", "ARAB", "an anomaly at another control point counts too"},
        DestinationCase{105, "B", "ARAB", "a whole-carcass anomaly bars both sides"},
        DestinationCase{106, "A", none, "an MI origin serves no destination of type P"},
        DestinationCase{107, "B", none, "a side without reading"},
        DestinationCase{107, "AB", none, "a carcass with a side unread"},
        DestinationCase{108, "A", "EU, HIL, CHN, ARAB", "5.80 is inside, bounds inclusive"},
        DestinationCase{108, "B", "HIL, ARAB", "5.39 is below EU's and CHN's minimum"},
        DestinationCase{109, "A", "CHN, ARAB", "the side's latest reading counts: 5.95"},
        DestinationCase{109, "B", "EU, HIL, CHN, ARAB", "the side's latest reading counts: 5.50"},
        DestinationCase{109, "AB", "CHN, ARAB", "both sides' latest readings"},
        DestinationCase{110, "A", "EU, HIL, CHN, ARAB", "side B's anomaly leaves side A alone"},
        DestinationCase{110, "B", "ARAB", "side B's own anomaly"},
        DestinationCase{110, "AB", "ARAB", "the carcass needs both sides"},
        DestinationCase{111, "A", "EU, HIL, CHN, ARAB",
                        "read again in the matured opening 11, whose reading is the latest"},
        DestinationCase{111, "B", none, "side B was never read"},
        DestinationCase{999, "A", none, "unknown carcass"}));

TEST_F(PackageFunctions, AnomalyListsFollowControlPointAndBand) {
    const std::string call = "KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL";
    // Codes come in the order of the anomaly IDs 1, 2 and 3, and the repeated 12 is kept.
    EXPECT_EQ(ask(call + "(104, 'PH', 0, 0, 'A')"), "12, 15, 12");
    // Side B's only anomaly is at control point 'DIF', so the 'PH' list is NULL. The same anomaly
    // still bars destinations in the cases above, which do not look at the control point.
    EXPECT_EQ(ask(call + "(104, 'PH', 0, 0, 'B')"), none);
    EXPECT_EQ(ask(call + "(104, 'PH', 0, 0, 'AB')"), "12, 15, 12");
    EXPECT_EQ(ask(call + "(104, 'DIF', 0, 0, 'AB')"), "17");
    // The anomaly of carcass 105 has no band, so it belongs to the whole carcass and appears in
    // side B's list.
    EXPECT_EQ(ask(call + "(105, 'PH', 0, 0, 'B')"), "21");
    EXPECT_EQ(ask(call + "(100, 'PH', 0, 0, 'AB')"), none);
    EXPECT_EQ(failure(call + "(104, 'PH', 0, 0, 'C')"),
              "ORA-20001: banda inválida: use 'A', 'B' ou 'AB'");
}

TEST_F(PackageFunctions, WorkingCompanyBelongsToTheSession) {
    // Holds only while no other test of this suite sets the company, since the session is shared;
    // this test itself leaves it at 7.
    EXPECT_EQ(ask("KAVRO_PKG_KAVRO_GET_EMPRESA()"), none);
    ask("KAVRO_PKG_KAVRO_SET_EMPRESA(12)");
    EXPECT_EQ(ask("KAVRO_PKG_KAVRO_GET_EMPRESA()"), "12");
    ask("KAVRO_PKG_KAVRO_SET_EMPRESA('7')");
    EXPECT_EQ(ask("KAVRO_PKG_KAVRO_GET_EMPRESA()"), "7");
    EXPECT_EQ(failure("KAVRO_PKG_KAVRO_SET_EMPRESA('sete')"),
              "ORA-06502: PL/SQL: numeric or value error: character to number conversion error");
    // A failed conversion must keep the company set before it.
    EXPECT_EQ(ask("KAVRO_PKG_KAVRO_GET_EMPRESA()"), "7");
    // A second logon to the same plant starts without a company, although the first session still
    // has 7.
    EXPECT_EQ(scalar(plant_->logon()->handle(), "SELECT KAVRO_PKG_KAVRO_GET_EMPRESA()"), none);
}

TEST_F(PackageFunctions, PermissionFollowsTheUsersCompanies) {
    EXPECT_EQ(ask("KAVRO_PERMISSAO_EMPRESA(1)"), "1");
    // The company is matched as a number, so 1.0 finds the row stored as 1.
    EXPECT_EQ(ask("KAVRO_PERMISSAO_EMPRESA(1.0)"), "1");
    EXPECT_EQ(ask("KAVRO_PERMISSAO_EMPRESA(2)"), "0");
    // A NULL company gets a plain 0 instead of NULL, so the answer can be compared directly.
    EXPECT_EQ(ask("KAVRO_PERMISSAO_EMPRESA(NULL)"), "0");
}

TEST_F(PackageFunctions, HoursBetweenClosingAndOpeningPrintAsHoursAndMinutes) {
    // Closed 14/12/2026 14:35, opened 26 h 30 min later: the master query prints "26:30".
    const std::string closing = std::to_string(46370 + (14 * 60 + 35) / 1440.0);
    // KAVRO_HORAS puts the minutes in the two decimals: 26.5 hours become 26.30, printed as 26,30,
    // and the comma is then replaced by a colon. to_string keeps six decimals of a day, an error
    // below a tenth of a second.
    auto printed = [&](const std::string& opening, const std::string& closed) {
        return ask("REPLACE(ORA_TO_CHAR(KAVRO_HORAS(KAVRO_DIFERENCA_DATA_HORA(" + opening + ", " +
                   closed + ")), 'FM999900D00'), ',', ':')");
    };
    EXPECT_EQ(printed(closing + " + 26.5 / 24", closing), "26:30");
    // With opening and closing swapped the result is the same, so the difference carries no sign.
    EXPECT_EQ(printed(closing, closing + " + 26.5 / 24"), "26:30");
    // The format's 00 before the decimal mark pads the hours, giving 05:05 instead of 5:05.
    EXPECT_EQ(printed(closing + " + (5 * 60 + 5) / 1440.0", closing), "05:05");
    // The gap is 7180 seconds, or 1 h 59 min 40 s. It rounds to the nearest minute, and the
    // sixtieth minute must carry into the hours: 02:00, not 01:60.
    EXPECT_EQ(printed(closing + " + (119 * 60 + 40) / 86400.0", closing), "02:00");
    EXPECT_EQ(printed("NULL", closing), none);
}

TEST_F(PackageFunctions, LotOwnerAndFarmComeFromThePurchaseOrder) {
    EXPECT_EQ(ask("KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE(1)"), "João Batista Ferreira");
    EXPECT_EQ(ask("KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE(1)"), "Fazenda Santa Rita");
    // Lot 2 has no purchase order and lot 999 does not exist; both give NULL instead of an error.
    EXPECT_EQ(ask("KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE(2)"), none);
    EXPECT_EQ(ask("KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE(999)"), none);
}

TEST_F(PackageFunctions, PlantReadingFunctionsNeedTheRole) {
    // A bare logon, unlike moduleSession(), leaves the role unset. GET_EMPRESA answers on such a
    // session in an earlier test, but these three functions must refuse.
    auto withoutRole = plant_->logon();
    for (const char* call :
         {"KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(100, 'A')",
          "KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE(1)", "KAVRO_PERMISSAO_EMPRESA(1)"}) {
        SCOPED_TRACE(call);
        try {
            rows(withoutRole->handle(), std::string("SELECT ") + call);
            // Reached only when the call returns normally; without this line an answered call
            // would pass unnoticed.
            ADD_FAILURE() << "answered without the role";
        } catch (const SqlError& error) {
            EXPECT_STREQ(error.what(), "ORA-01031: insufficient privileges");
        }
    }
}

// The session keeps answers while the database is unchanged (the report asks for each half
// carcass several times per row): a change by another connection or by the session itself must
// be seen at once.
TEST(PackageFunctionsCache, AnswersFollowChangesFromAnyConnection) {
    PlantFile plant;
    plant.open().execute(kFixture);
    // The session stays open through all the changes and is asked before the first one, so it has
    // answers that could go stale.
    auto session = plant.moduleSession();
    const std::string destinations =
        "SELECT KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(100, 'A')";
    const std::string anomalies =
        "SELECT KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL(100, 'PH', 0, 0, "
        "'A')";
    EXPECT_EQ(scalar(session->handle(), destinations), "EU, HIL, CHN, ARAB");
    // An empty answer is checked too, because it must be renewed like any other once an anomaly is
    // added.
    EXPECT_EQ(scalar(session->handle(), anomalies), std::nullopt);

    plant.open().execute("UPDATE HISTORICO_ABERTURA_CAMARA_ITEM SET VALOR_PH = 5.95 "
                         "WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = 1");
    // Row 1 is side A's only reading. At 5.95 it exceeds the 5.80 of EU and HIL, while CHN still
    // allows 6.00.
    EXPECT_EQ(scalar(session->handle(), destinations), "CHN, ARAB");

    plant.open().execute("UPDATE DESTINO_ABATE SET LIMITE_PH = 5.90 WHERE SIGLA = 'CHN'");
    // CHN's maximum is now 5.90, below the reading of 5.95, which leaves ARAB with its 6.20.
    EXPECT_EQ(scalar(session->handle(), destinations), "ARAB");

    plant.open().execute("INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                         "ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE, CODIGO_MOTIVO) "
                         "VALUES (9, 100, 1, 'PH', 12)");
    EXPECT_EQ(scalar(session->handle(), anomalies), "12");
    // The new anomaly bars traceable destinations only, and ARAB is not traceable, so this list
    // stays as it was.
    EXPECT_EQ(scalar(session->handle(), destinations), "ARAB");
}

// The session's own IN-list rows are nothing the functions read: answers stay right across them
// (a report writes its keys between its item rows and its totals), and a plant table changed after
// them by another connection is still seen at once.
TEST(PackageFunctionsCache, TheSessionsOwnInListRowsLeaveTheAnswersRight) {
    PlantFile plant;
    plant.open().execute(kFixture);
    auto session = plant.moduleSession();
    sqlite3* db = session->handle();
    const std::string destinations =
        "SELECT KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(100, 'A')";
    EXPECT_EQ(scalar(db, destinations), "EU, HIL, CHN, ARAB");
    // Three inserts and the delete are the session's own writes; the answer must be the same after
    // them.
    for (int row = 0; row < 3; ++row)
        exec(db, "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 10)");
    exec(db, "DELETE FROM CLAUSULA_IN WHERE CHAVE = 8");
    EXPECT_EQ(scalar(db, destinations), "EU, HIL, CHN, ARAB");

    plant.open().execute("UPDATE HISTORICO_ABERTURA_CAMARA_ITEM SET VALOR_PH = 5.95 "
                         "WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = 1");
    // A change from outside must still be noticed right after the session's own writes.
    EXPECT_EQ(scalar(db, destinations), "CHN, ARAB");

    // The whole table emptied at once, then rows written again inside one transaction.
    exec(db, "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 10)");
    // SQLite can clear a table in one step when DELETE has no WHERE, without calling the update
    // hook for each row, so this differs from the delete by key above.
    exec(db, "DELETE FROM CLAUSULA_IN");
    exec(db, "BEGIN");
    exec(db, "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 11)");
    // Asked while the session's own transaction is open and its new row is not yet committed.
    EXPECT_EQ(scalar(db, destinations), "CHN, ARAB");
    exec(db, "COMMIT");
    plant.open().execute("UPDATE DESTINO_ABATE SET LIMITE_PH = 5.90 WHERE SIGLA = 'CHN'");
    EXPECT_EQ(scalar(db, destinations), "ARAB");
}

} // namespace
} // namespace r10::plantdb::test
