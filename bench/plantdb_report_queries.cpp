// The report's two big statements on a busy day, through the real embedded driver and
// translator, as the module runs them: the master query of a line and date (target < 100 ms on
// a 3,000-head day) and the item query of all its openings (one row per half carcass, with the
// server's destination and anomaly lists computed for each).
//
// Run from a Release build: build-rel/bench/r10_bench_plantdb_report_queries [head] [runs]
// The statement texts are read from the translator's test data, the module's own copies.

#include "../tests/reports/ModuleStatements.h"
#include "BenchDemoFile.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/EmbeddedDriver.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

namespace sql = r10::test::statements;
using Clock = std::chrono::steady_clock;

// Wall time and the process's CPU time: on a shared, busy machine the wall time also counts
// the waits for a core, the CPU time only the work.
struct Timer {
    Clock::time_point wall = Clock::now();
    std::clock_t cpu = std::clock();
    double wallMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    }
    double cpuMs() const { return (std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC; }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    using namespace r10;
    const int head = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    QTemporaryDir dir;
    const std::string path = bench::createBenchDemoFile(dir, head);

    db::Connection connection(db::sqlite::createEmbeddedDriver());
    connection.setDatabase(QString::fromStdString(path));
    connection.setUserName("bench");
    connection.setPassword("bench-password");
    connection.setAfterConnect([](db::Connection& c) {
        db::Query(c, {QString::fromStdString(sql::setRole("\"bench-role-password\""))}).exec();
        db::Query(c, {sql::kSetNlsParameters}).exec();
        db::Query company(c, {sql::kSetEmpresa});
        company.bindFloat("empresa", 1);
        company.exec();
    });
    connection.open();

    std::vector<double> masterMs;
    std::vector<double> masterCpuMs;
    db::ResultSet masterRows;
    for (int run = 0; run < runs; ++run) {
        db::Query master(connection, {sql::kMasterQuery});
        master.bindFloat("ID_LINHA_PRODUCAO", 1);
        master.bindDate("DATA_ABATE", QDate(2026, 12, 14));
        master.bindInt("SITUACAO", 2);
        master.bindInt("FILTRARCAMARA", 0);
        master.bindInt("FILTRARPROCEDENCIA", 0);
        master.bindInt("FILTRARLOTE", 0);
        const Timer timer;
        masterRows = master.open();
        masterMs.push_back(timer.wallMs());
        masterCpuMs.push_back(timer.cpuMs());
    }

    std::string openings;
    std::string chambers;
    for (const db::Row& row : masterRows.rows) {
        if (!openings.empty()) {
            openings += ',';
            chambers += ',';
        }
        openings += row.at(0).toString().toStdString();
        chambers += row.at(2).toString().toStdString();
    }
    std::vector<double> itemMs;
    std::vector<double> itemCpuMs;
    size_t items = 0;
    for (int run = 0; run < std::min(runs, 3); ++run) {
        db::Query query(connection, {QString::fromStdString(sql::itemQuery(openings, chambers))});
        query.bindInt("SITUACAO", 2);
        query.bindInt("FILTRARPROCEDENCIA", 0);
        query.bindInt("FILTRARLOTE", 0);
        const Timer timer;
        items = query.open().rows.size();
        itemMs.push_back(timer.wallMs());
        itemCpuMs.push_back(timer.cpuMs());
    }

    std::printf("master query, %d-head day: %zu openings, median %.1f ms wall, %.1f ms CPU over "
                "%d runs (target < 100 ms): %s\n",
                head, masterRows.rows.size(), median(masterMs), median(masterCpuMs), runs,
                median(masterMs) < 100.0 ? "ok" : "SLOW");
    std::printf("item query of those openings: %zu half carcasses, median %.1f ms wall, %.1f ms "
                "CPU\n",
                items, median(itemMs), median(itemCpuMs));
    return 0;
}
