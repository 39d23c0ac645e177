// Benchmark of `r10 report` end to end (process start to written PDF) on demo days of 1,000,
// 3,000, 10,000 and 20,000 head (two half carcasses each), in one-pass and two-pass mode
// (signatures on the last page only). For each run it reports the wall time, the peak resident
// memory of the process and the split the command prints (session set-up, master and item
// queries, band handlers with their queries, layout, PDF). Targets at 3,000 head: one pass < 1.2 s,
// two passes < 1.6 s, peak < 200 MB; the time should grow no faster than the head count.
//
// Usage: r10_bench_reports_registro [head ...]   (run from a Release build; the demo databases
// are made in a temporary folder first and are not timed)

#include "plantdb/demo/DemoGenerator.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    int exitCode = -1;
};

Measure runReport(const std::string& connection, const std::string& pdf, bool twoPass) {
    std::vector<std::string> args = {R10_BINARY_DIR "/r10",
                                     "report",
                                     "--connection-file",
                                     connection,
                                     "--date",
                                     "14/12/2026",
                                     "--output",
                                     pdf};
    if (twoPass)
        args.push_back("--signatures-last-page");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> heads = {1000, 3000, 10000, 20000};
    if (argc > 1) {
        heads.clear();
        for (int i = 1; i < argc; ++i)
            heads.push_back(std::atoi(argv[i]));
    }
    const r10::plantdb::Credentials credentials{"QUALIDADE", "bench-senha", "bench-papel"};
    qputenv("R10_ROLE_PASSWORD", QByteArray::fromStdString(credentials.rolePassword));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());

    std::printf("%8s %6s %10s %10s %8s\n", "head", "passes", "seconds", "s/1000hd", "peak MB");
    for (int head : heads) {
        r10::plantdb::demo::DemoOptions options;
        options.date = QDate(2026, 12, 14);
        options.head = head;
        options.seed = 11;
        options.credentials = credentials;
        const std::string db = dir.filePath(QStringLiteral("plant-%1.db").arg(head)).toStdString();
        const auto summary = r10::plantdb::demo::createDemoDatabase(db, options);
        const std::string pdf = dir.filePath(QStringLiteral("r10-%1.pdf").arg(head)).toStdString();
        for (bool twoPass : {false, true}) {
            std::fflush(stdout);
            const Measure m = runReport(summary.connectionPath, pdf, twoPass);
            if (m.exitCode != 0) {
                std::fprintf(stderr, "r10 report failed (exit %d) at %d head\n", m.exitCode, head);
                return 1;
            }
            std::printf("%8d %6d %10.3f %10.3f %8.1f\n", head, twoPass ? 2 : 1, m.seconds,
                        m.seconds * 1000.0 / head, m.peakKb / 1024.0);
        }
    }
    return 0;
}
