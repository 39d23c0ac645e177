#pragma once

// The shared plant day (support/PlantDay.h) with opening 10's collection dates and a third
// anomaly, whose report can be stated by hand, in a temporary database, and a data module
// connected to it as the library connects; the requests and page readings its tests share.
//
// Company 1 (SIF 4507, Campo Grande-MS), line 1 'ABATE'. On 14/12/2026 line 1 opened chamber 1
// "01 - Resfriamento 01" twice (opening 10 without maturation, 11 with it) and chamber 2
// "02 - Resfriamento 02" once (12); chamber 3 is inactive (13), chamber 4 is not a cooling
// chamber (14); opening 15 is chamber 2 on the day before.
//
// Carcass seq lot(seq, destination)   result  opening  sides
//   100     1   7 EU                   EX       10      A 5.60  B 5.70   "EU, CHN"
//   101     2   8 CHN, side B to MI    MI       10      A 5.90  B 6.20   rendering typing
//   102     3   7 EU                   none     11      A 5.50  B 5.50   "EU, CHN"
//   103     4   7 EU                   EX       12      A anomalies 12, 15, 12; B "EU, CHN"

#include "db/DriverChoice.h"
#include "plantdb/PlantDatabase.h"
#include "reportengine/PageModel.h"
#include "reports/PhRegisterRequest.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"
#include "support/DemoSession.h"
#include "support/PlantDay.h"
#include "support/TempDir.h"

#include <QStringList>

#include <memory>

namespace r10::reports::test {

// The additions to the shared plant day: opening 10's collection dates and a third anomaly.
inline constexpr const char* kFixtureAdditions = R"SQL(
UPDATE HISTORICO_ABERTURA_CAMARA SET DATA_INICIO_COLETA = 46371.25, DATA_FIM_COLETA = 46371.5
 WHERE ID_HISTORICO_ABERTURA_CAMARA = 10;
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE,
  CODIGO_MOTIVO) VALUES (3, 103, 1, 'PH', 12);
)SQL";

// The fixture day in a temporary database, with a data module connected to it.
class FixturePlant {
public:
    FixturePlant() : role_(QByteArray::fromStdString(r10::test::kDemoCredentials.rolePassword)) {
        const std::string path = dir_.file("plant.db").toStdString();
        const plantdb::PlantDatabase plant =
            plantdb::PlantDatabase::create(path, r10::test::kDemoCredentials);
        plant.execute(r10::test::kPlantDay);
        plant.execute(kFixtureAdditions);
        path_ = QString::fromStdString(path);
        library_ = std::make_unique<session::DataModule>(db::createDriver(), db::createDriver());
        session::setDataModule(library_.get());
        session::connectWith(*library_,
                             {path_, QString::fromStdString(r10::test::kDemoCredentials.user),
                              QString::fromStdString(r10::test::kDemoCredentials.password),
                              QStringLiteral("1")});
    }
    ~FixturePlant() { session::setDataModule(nullptr); }

    db::Connection& connection() { return library_->mainConnection(); }
    const QString& path() const { return path_; }
    // Statements run on the database file directly, outside the module's session.
    void executeRaw(const char* sql) const {
        plantdb::PlantDatabase::open(path_.toStdString()).execute(sql);
    }

private:
    r10::test::TempDir dir_;
    r10::test::RolePasswordEnv role_;
    QString path_;
    std::unique_ptr<session::DataModule> library_;
};

// A request for line 1 of company 1 on `date`, every situation, no filters.
inline PhRegisterRequest request(QDate date = QDate(2026, 12, 14)) {
    PhRegisterRequest p;
    p.productionLine = 1;
    p.lineCompany = 1;
    p.slaughterDate = date;
    return p;
}

// That request with a situation (0 conforming, 1 not, 2 all) and the lines of the filter boxes.
inline PhRegisterRequest request(int situation, const QStringList& chambers,
                                 const QStringList& lots, const QStringList& destinations) {
    PhRegisterRequest p = request();
    p.situation = situation;
    p.chambers = chambers;
    p.lots = lots;
    p.destinations = destinations;
    return p;
}

// The texts of one page, in painting order.
inline QStringList pageTexts(const reportengine::PageModel& model, int page) {
    QStringList texts;
    for (const auto& found : model.texts())
        if (found.page == page)
            texts << found.text;
    return texts;
}

} // namespace r10::reports::test
