// Benchmark of the register's spreadsheet export: `r10 report --output FILE.xlsx` end to end
// (process start to written file) on demo days of 3,000 and 20,000 head (two half carcasses
// each, one spreadsheet row per half), the median of five runs. Prints the wall time, the split
// the command prints (session set-up, data queries, the report's run with the sheets) and the
// file's size. Target: 20,000 head in under 2 s.
//
// Usage: r10_bench_reports_workbook [head ...]   (run from a Release build; the demo databases
// are made in a temporary folder first and are not timed)

#include "BenchDemoFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Measure {
    double seconds = 0;
    double session = 0, data = 0, run = 0;
};

bool exportOnce(const QString& connection, const QString& output, Measure& m) {
    QProcess r10;
    QElapsedTimer clock;
    clock.start();
    r10.start(QStringLiteral(R10_BINARY_DIR "/r10"), {"report", "--connection-file", connection,
                                                      "--date", "14/12/2026", "--output", output});
    if (!r10.waitForFinished(120000) || r10.exitCode() != 0) {
        std::fprintf(stderr, "r10 report failed: %s\n", r10.readAllStandardError().constData());
        return false;
    }
    m.seconds = double(clock.nsecsElapsed()) / 1e9;
    static const QRegularExpression line(
        QStringLiteral(R"(\(session ([\d.]+) s, data ([\d.]+) s, run and sheets ([\d.]+) s\))"));
    const auto match = line.match(QString::fromUtf8(r10.readAllStandardOutput()));
    if (!match.hasMatch())
        return false;
    m.session = match.captured(1).toDouble();
    m.data = match.captured(2).toDouble();
    m.run = match.captured(3).toDouble();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> heads;
    for (int i = 1; i < argc; ++i)
        heads.push_back(std::atoi(argv[i]));
    if (heads.empty())
        heads = {3000, 20000};
    std::printf("%8s %8s %9s %8s %12s %10s\n", "head", "wall s", "session s", "data s",
                "run+sheets s", "file MB");
    for (int head : heads) {
        QTemporaryDir dir;
        r10::bench::setReportEnvironment(dir, r10::bench::kBenchCredentials);
        const std::string db = r10::bench::createBenchDemoFile(dir, head);
        const QString connection = QString::fromStdString(db).replace(".db", ".conn");
        const QString output = dir.filePath("register.xlsx");
        std::vector<Measure> runs;
        for (int i = 0; i < 5; ++i) {
            Measure m;
            if (!exportOnce(connection, output, m))
                return 1;
            runs.push_back(m);
        }
        std::sort(runs.begin(), runs.end(),
                  [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
        const Measure& median = runs[runs.size() / 2];
        std::printf("%8d %8.3f %9.3f %8.3f %12.3f %10.1f\n", head, median.seconds, median.session,
                    median.data, median.run, double(QFileInfo(output).size()) / 1e6);
    }
    return 0;
}
