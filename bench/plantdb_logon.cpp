// What a logon to the embedded server costs on the busiest day's file: the structure check
// (quick_check) that runs once per file state, the user's Argon2id password check, and the role's
// (SET ROLE, a second Argon2id check). Target: a logon with the check and the role under 300 ms,
// so that opening the report stays quick.
//
// Run from a Release build: build-rel/bench/r10_bench_plantdb_logon [head] [runs]

#include "BenchDemoFile.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/ServerSession.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double wallMs;
    double cpuMs;
};

// Median wall and CPU time of `runs` calls of `action`; `before` runs untimed ahead of each.
Timing measure(
    int runs, const std::function<void()>& action, const std::function<void()>& before = [] {}) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        before();
        const Clock::time_point start = Clock::now();
        const std::clock_t startCpu = std::clock();
        action();
        cpu.push_back((std::clock() - startCpu) * 1000.0 / CLOCKS_PER_SEC);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void print(const char* what, const Timing& timing) {
    std::printf("%-44s %8.1f ms wall %8.1f ms cpu\n", what, timing.wallMs, timing.cpuMs);
}

} // namespace

int main(int argc, char** argv) {
    using namespace r10;
    const int head = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    QTemporaryDir dir;
    const std::string path = bench::createBenchDemoFile(dir, head);
    std::printf("%d head, file of %lld bytes, %d runs (medians)\n", head,
                static_cast<long long>(QFile(QString::fromStdString(path)).size()), runs);

    print("PRAGMA quick_check on the file", measure(runs, [&] {
              sqlite3* db = nullptr;
              sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
              sqlite3_exec(db, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
              sqlite3_close(db);
          }));
    const plantdb::PasswordHash stored = plantdb::hashPassword("bench-password");
    print("one Argon2id password check",
          measure(runs, [&] { plantdb::verifyPassword("bench-password", stored); }));

    auto logon = [&] { plantdb::ServerSession::logon(path, "bench", "bench-password"); };
    // A new modification time is a new file state: the structure check runs again.
    auto touch = [&] {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    };
    print("logon with the structure check", measure(runs, logon, touch));
    print("logon of a file state already checked", measure(runs, logon));
    auto logonWithRole = [&] {
        auto session = plantdb::ServerSession::logon(path, "bench", "bench-password");
        sqlite3_exec(session->handle(), "SELECT ORA_SET_ROLE('KAVRO_USER', 'bench-role-password')",
                     nullptr, nullptr, nullptr);
    };
    print("logon with the check and SET ROLE", measure(runs, logonWithRole, touch));
    return 0;
}
