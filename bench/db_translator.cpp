// Time taken by the dialect translator for the report's statements (the driver translates each
// statement text once per connection and caches it; the target is well under 1 ms for the
// largest, the item query of a busy day) and for a megabyte of hostile text.
//
// Run from a Release build: build-rel/bench/r10_bench_db_translator [iterations]

#include "../tests/reports/ModuleStatements.h"
#include "../tests/db/OracleTranslatorTestEngine.h"
#include "db/sqlite/OracleTranslator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace r10::db::sqlite;
namespace st = r10::test::statements;
using Clock = std::chrono::steady_clock;

// The id lists of a day with `openings` chamber openings, as the report writes them.
std::string ids(int openings, int first) {
    std::string list;
    for (int i = 0; i < openings; ++i) {
        if (i > 0)
            list += ',';
        list += std::to_string(first + i);
    }
    return list;
}

// CPU time of this thread: what the translation costs, whatever else the machine runs.
double threadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void measure(const char* name, const std::string& sql, int iterations, const Catalog& c) {
    std::vector<double> wall;
    wall.reserve(static_cast<std::size_t>(iterations));
    std::size_t outputSize = 0;
    const double cpuStart = threadCpuMicros();
    for (int i = 0; i < iterations; ++i) {
        const auto start = Clock::now();
        const Translation t = translate(sql, c);
        const auto end = Clock::now();
        outputSize = t.sql.size();
        wall.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const double cpuMean = (threadCpuMicros() - cpuStart) / iterations;
    std::sort(wall.begin(), wall.end());
    std::printf("%-26s %8zu chars in %8zu out  cpu mean %9.1f us  wall median %9.1f us  "
                "wall p99 %9.1f us\n",
                name, sql.size(), outputSize, cpuMean, wall[wall.size() / 2],
                wall[wall.size() * 99 / 100]);
}

} // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const Catalog c = r10::test::plantCatalog();
    std::printf("translations per statement: %d\n", iterations);
    measure("item query template", st::kItemQueryTemplate, iterations, c);
    measure("item query, 40 openings", st::itemQuery(ids(40, 1000), ids(40, 20)), iterations, c);
    measure("master query", st::kMasterQuery, iterations, c);
    measure("anomalies", st::kAnomaliesQuery, iterations, c);
    measure("total", st::kTotalQuery, iterations, c);
    measure("legend", st::kLegendQuery, iterations, c);
    measure("chamber lookup, wrapped",
            st::multiSelectionWrapper(st::chamberLookup("1", "01/02/2024"),
                                      "WHERE Upper(\"Descrição\") LIKE :PESQUISA", "AND ATIVO = 1"),
            iterations, c);
    measure("set company block", st::kSetEmpresa, iterations, c);

    std::string megabyte = "SELECT a";
    while (megabyte.size() < (1u << 20))
        megabyte += ", a || b / 2";
    megabyte += " FROM t";
    measure("1 MB select list", megabyte, 5, c);
    return 0;
}
