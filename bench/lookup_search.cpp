// A search in the multi-selection lookup dialog over 5,000 rows, from the click to the grid
// painted with the new rows (target: within 150 ms). The dialog runs as the module runs it:
// shown modally, the destination lookup of the report request window through the embedded
// driver and translator, on a demo day with 5,000 more destinations of type 'P'.
//
// Measured, each over several runs: the search that lists every row (three data columns, which
// share the grid's width); the same for a statement with five data columns (sized to their
// contents); a narrowing search; and ticking every row.
//
// Run from a Release build: build-rel/bench/r10_bench_lookup_search [rows] [runs]

#include "db/Connection.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "lookup/LookupGrid.h"
#include "lookup/MultiSelectDialog.h"
#include "lookup/SearchControls.h"
#include "plantdb/PlantDatabase.h"
#include "plantdb/demo/DemoGenerator.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using r10::lookup::MultiSelectDialog;

const char* const kDestinationLookup =
    "select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , "
    "d.ativo     from kavro_pec.destino_abate d  where d.tipo_destino = 'P'    and not exists "
    "(select 1 from kavro.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  order by "
    "prioridade ";

const char* const kWideLookup =
    "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.prioridade "
    "\"Prioridade\", d.minimo_ph \"pH mínimo\", d.limite_ph \"pH limite\", d.ativo "
    "from kavro_pec.destino_abate d where d.tipo_destino = 'P' order by prioridade";

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> ms, int rows) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms)
        sum += m;
    std::printf("%-34s %6d rows  median %8.1f ms  mean %8.1f ms  max %8.1f ms\n", name, rows,
                ms[ms.size() / 2], sum / static_cast<double>(ms.size()), ms.back());
}

// 5,000 (or `count`) destinations of type 'P', one in four inactive.
void addDestinations(const std::string& path, int count) {
    const r10::plantdb::PlantDatabase database = r10::plantdb::PlantDatabase::open(path);
    std::string sql = "BEGIN;";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        sql += "INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, "
               "TIPO_DESTINO, ATIVO, PRIORIDADE, MINIMO_PH, LIMITE_PH) VALUES (" +
               std::to_string(100000 + i) + ", 'B" + n + "', 'Destino de exportação número " + n +
               "', 'P', " + (i % 4 == 0 ? "0" : "1") + ", " + std::to_string(i % 9999) +
               ", 5.4, 5.8);";
    }
    sql += "COMMIT;";
    database.execute(sql);
}

// Runs `measure` inside the dialog's modal loop, then closes it.
void whileShown(MultiSelectDialog& dialog, r10::db::Connection& connection, const char* sql,
                const std::function<void()>& measure) {
    dialog.lookupRequest.statement = QString::fromUtf8(sql);
    dialog.lookupRequest.multiSelection = true;
    QTimer::singleShot(0, &dialog, [&] {
        measure();
        dialog.cancelClicked();
    });
    dialog.pick(connection);
}

// One search: the click, the new rows loaded and the grid painted.
double timedSearch(MultiSelectDialog& dialog) {
    const auto start = Clock::now();
    dialog.searchClicked();
    dialog.resultGrid->viewport()->repaint();
    QCoreApplication::processEvents();
    return millisSince(start);
}

} // namespace

int main(int argc, char** argv) {
    using namespace r10;
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const std::string path = dir.filePath("plant.db").toStdString();
    plantdb::demo::DemoOptions options;
    options.date = QDate(2026, 12, 14);
    options.head = 20;
    // Throwaway credentials of a benchmark file that is deleted at the end.
    options.credentials = {"bench", "bench-password", "bench-role-password"};
    plantdb::demo::createDemoDatabase(path, options);
    addDestinations(path, count);

    qputenv("R10_ROLE_PASSWORD", "bench-role-password");
    session::DataModule library(db::sqlite::createEmbeddedDriver(),
                                db::sqlite::createEmbeddedDriver());
    session::setDataModule(&library);
    session::connectWith(library, {QString::fromStdString(path), "bench", "bench-password", "1"});

    MultiSelectDialog dialog;
    std::printf("lookup search, %d runs each\n", runs);

    for (const char* sql : {kDestinationLookup, kWideLookup}) {
        std::vector<double> all;
        int rows = 0;
        whileShown(dialog, library.mainConnection(), sql, [&] {
            dialog.inactiveBox->setChecked(true);
            dialog.controls()->searchBox->clear();
            for (int run = 0; run < runs; ++run)
                all.push_back(timedSearch(dialog));
            rows = dialog.resultRows().recordCount();
        });
        report(sql == kDestinationLookup ? "every row, 3 data columns"
                                         : "every row, 5 data columns",
               all, rows);
    }

    std::vector<double> narrowing, ticking;
    int narrowRows = 0, tickRows = 0;
    whileShown(dialog, library.mainConnection(), kDestinationLookup, [&] {
        dialog.inactiveBox->setChecked(true);
        for (int run = 0; run < runs; ++run) {
            dialog.controls()->searchBox->setText(QStringLiteral("número 1"));
            narrowing.push_back(timedSearch(dialog));
            narrowRows = dialog.resultRows().recordCount();
            dialog.controls()->searchBox->clear();
            dialog.searchClicked();
            const auto start = Clock::now();
            dialog.tickAllClicked();
            dialog.resultGrid->viewport()->repaint();
            ticking.push_back(millisSince(start));
            tickRows = dialog.resultRows().recordCount();
        }
    });
    report("narrowing search (\"número 1\")", narrowing, narrowRows);
    report("tick every row", ticking, tickRows);

    session::setDataModule(nullptr);
    return 0;
}
