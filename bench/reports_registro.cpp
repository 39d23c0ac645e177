// Benchmark of `r10 report` end to end (process start to written PDF) on demo days of 1,000,
// 3,000, 10,000 and 20,000 head (two half carcasses each), in one-pass and two-pass mode
// (signatures on the last page only), each the median of five runs. For each it prints the wall
// time and the CPU time of the process, its own peak resident memory and the split the command
// prints: session set-up (logon, role, line list), data (master and item queries), band handlers
// with their queries, layout and PDF. The PDF is written while the pages are made: "layout" is the
// run's time outside the handlers (handing finished pages to the PDF writer included), "pdf" the
// time from the end of the run until the file is complete, and "pdf wk" the time the PDF's worker
// threads spent building and compressing pages alongside the run (not part of "req s"). "request"
// is what follows the session, from the request to the written PDF, also per page; "floor" is the
// same page model drawn with plain QPdfWriter calls in this process (ReportPages.h), and "x floor"
// the request's time over it; "pdf ms/p" is the report's own PDF work per page (pdf and pdf wk)
// and the next column its ratio to the floor. Targets: 3,000 head at most 2.9 ms a page and 45 MB;
// 20,000 head at most 1.5 s and 80 MB; the cost per page flat from 1,000 to 20,000 head.
//
// Usage: r10_bench_reports_registro [head ...]   (run from a Release build; the demo databases
// are made in a temporary folder first and are not timed)

#include "ReportPages.h"

#include "plantdb/demo/DemoGenerator.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the process: what a busy machine hides
    long peakKb = 0;
    int exitCode = -1;
    int pages = 0;
    // The split `r10 report` prints, in seconds.
    double session = 0, data = 0, handlers = 0, layout = 0, pdf = 0;
    double pdfWorkers = 0; // alongside the run, on other threads
    double request() const { return data + handlers + layout + pdf; }
};

// A process's peak memory as Linux counts it includes the peak of the process it was spawned
// from (the memory it shared until it ran the program), and this program holds whole page
// models. So each run goes through a fresh copy of this program in the mode below, small when it
// spawns `r10`: it runs the command given after kPeakOf with the same output and appends the
// command's own peak ("peak kB N") to it, and exits with its exit code.
constexpr const char* kPeakOf = "--peak-of";

int runAndReportPeak(char** command) {
    pid_t pid = 0;
    if (posix_spawn(&pid, command[0], nullptr, nullptr, command, environ) != 0)
        return 127;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("peak kB %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Reads the page count and the split from the line `r10 report` prints.
bool readSplit(const QString& output, Measure& m) {
    static const QRegularExpression line(QStringLiteral(
        R"((\d+) pages written to .* in [\d.]+ s \(session ([\d.]+) s, data ([\d.]+) s, )"
        R"(handlers ([\d.]+) s of which keys 5 and 6 [\d.]+ s, layout ([\d.]+) s, pdf ([\d.]+) s)"
        R"((, pdf workers ([\d.]+) s)?)"));
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch())
        return false;
    m.pages = match.captured(1).toInt();
    m.session = match.captured(2).toDouble();
    m.data = match.captured(3).toDouble();
    m.handlers = match.captured(4).toDouble();
    m.layout = match.captured(5).toDouble();
    m.pdf = match.captured(6).toDouble();
    m.pdfWorkers = match.captured(8).toDouble();
    static const QRegularExpression peak(QStringLiteral(R"(peak kB (\d+))"));
    const QRegularExpressionMatch peakMatch = peak.match(output);
    if (!peakMatch.hasMatch())
        return false;
    m.peakKb = peakMatch.captured(1).toLong();
    return true;
}

// This program's own file, to run it in its kPeakOf mode.
std::string selfPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

Measure runReport(const std::string& connection, const std::string& pdf, bool twoPass,
                  const std::string& outputFile) {
    std::vector<std::string> args = {
        selfPath(), kPeakOf,  R10_BINARY_DIR "/r10", "report",   "--connection-file",
        connection, "--date", "14/12/2026",          "--output", pdf};
    if (twoPass)
        args.push_back("--signatures-last-page");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Measure m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile output(QString::fromStdString(outputFile));
    if (m.exitCode == 0 &&
        (!output.open(QIODevice::ReadOnly) || !readSplit(QString::fromUtf8(output.readAll()), m)))
        m.exitCode = -2;
    return m;
}

// The run of median request time among `runs`.
Measure medianRun(std::vector<Measure> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.request() < b.request(); });
    return runs[runs.size() / 2];
}

// The page model of the demo day drawn by the floor program: its median time per page.
double floorMsPerPage(const std::string& database, const r10::plantdb::Credentials& credentials) {
    r10::bench::BenchSession session(database, credentials);
    r10::reports::PhRegisterReport report(session.connection());
    if (!report.prepare(r10::bench::busiestDayRequest(report)))
        return 0;
    const r10::reportengine::PageModel model = report.generatePages();
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        const auto start = r10::bench::BenchClock::now();
        r10::bench::drawPlainPdf(model);
        times.push_back(r10::bench::msSince(start));
    }
    return r10::bench::median(times) / model.pageCount();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == kPeakOf)
        return runAndReportPeak(argv + 2);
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
    QGuiApplication app(argc, argv);

    std::printf("%6s %2s %5s %7s %6s %7s %8s | %7s %7s %8s %7s %7s %7s | %7s %8s %7s | %8s %7s\n",
                "head", "ps", "pages", "wall s", "cpu s", "peak MB", "req s", "session", "data",
                "handlers", "layout", "pdf", "pdf wk", "ms/page", "floor ms", "x floor", "pdf ms/p",
                "x floor");
    for (int head : heads) {
        r10::plantdb::demo::DemoOptions options;
        options.date = QDate(2026, 12, 14);
        options.head = head;
        options.seed = 11;
        options.credentials = credentials;
        const std::string db = dir.filePath(QStringLiteral("plant-%1.db").arg(head)).toStdString();
        const auto summary = r10::plantdb::demo::createDemoDatabase(db, options);
        const std::string pdf = dir.filePath(QStringLiteral("r10-%1.pdf").arg(head)).toStdString();
        const std::string output =
            dir.filePath(QStringLiteral("r10-%1.txt").arg(head)).toStdString();
        const double floor = floorMsPerPage(summary.databasePath, credentials);
        for (bool twoPass : {false, true}) {
            std::vector<Measure> runs;
            for (int run = 0; run < 5; ++run) {
                runs.push_back(runReport(summary.connectionPath, pdf, twoPass, output));
                if (runs.back().exitCode != 0) {
                    std::fprintf(stderr, "r10 report failed (exit %d) at %d head\n",
                                 runs.back().exitCode, head);
                    return 1;
                }
            }
            const Measure m = medianRun(runs);
            const double msPerPage = m.request() * 1000.0 / m.pages;
            const double pdfMsPerPage = (m.pdf + m.pdfWorkers) * 1000.0 / m.pages;
            std::printf("%6d %2d %5d %7.3f %6.2f %7.1f %8.3f | %7.3f %7.3f %8.3f %7.3f %7.3f "
                        "%7.3f | %7.2f %8.2f %7.2f | %8.3f %7.2f\n",
                        head, twoPass ? 2 : 1, m.pages, m.seconds, m.cpuSeconds, m.peakKb / 1024.0,
                        m.request(), m.session, m.data, m.handlers, m.layout, m.pdf, m.pdfWorkers,
                        msPerPage, floor, msPerPage / floor, pdfMsPerPage, pdfMsPerPage / floor);
            std::fflush(stdout);
        }
    }
    std::printf("targets: 3,000 head <= 2.90 ms/page and <= 45 MB; 20,000 head <= 1.5 s and "
                "<= 80 MB; ms/page flat from 1,000 to 20,000 head\n");
    return 0;
}
