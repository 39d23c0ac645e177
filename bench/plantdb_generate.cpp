// Generating the demo plant day: a 3,000-head day must be written in under 10 s (one
// transaction, prepared statements). Creates the file in a temporary folder, several times.
//
// Run from a Release build: build-rel/bench/r10_bench_plantdb_generate [head] [runs]

#include "plantdb/demo/DemoGenerator.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    using namespace r10::plantdb;
    const int head = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    demo::DemoOptions options;
    options.date = QDate(2026, 12, 14);
    options.head = head;
    options.seed = 1;
    // Throwaway credentials of a benchmark file that is deleted at the end.
    options.credentials = {"bench", "bench-password", "bench-role-password"};

    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    demo::DemoSummary summary;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        summary = demo::createDemoDatabase(dir.filePath("plant.db").toStdString(), options);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpuSeconds.push_back(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("demo day of %d head (%d openings, %d lots): median %.3f s wall, %.3f s CPU over "
                "%d runs (target < 10 s): %s\n",
                summary.carcasses, summary.openings, summary.lots, median,
                cpuSeconds[cpuSeconds.size() / 2], runs, median < 10.0 ? "ok" : "SLOW");
    return 0;
}
