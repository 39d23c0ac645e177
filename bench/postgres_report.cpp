// Benchmark of `r10 report` end to end on the same 3,000-head demo day in the embedded file and
// on a PostgreSQL server on this machine (a throwaway cluster of scripts/plant-server.sh, Unix
// socket). Each backend runs the report several times; the median wall time is compared
// (target: PostgreSQL within 2x the embedded time) and the split `r10 report` prints for its
// median run shows where the time goes (session set-up, data queries, band handlers with their
// queries, layout, PDF).
//
// Usage: r10_bench_postgres_report [head] [runs]   (from a Release build; loading the day into
// the file and the server is not timed)

#include "BenchDemoFile.h"
#include "plantdb/demo/DemoGenerator.h"
#include "plantdb/postgres/DemoServer.h"
#include "plantdb/postgres/ServerKit.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    QString split; // what r10 report printed
};

Run runReport(const QString& connectionFile) {
    QProcess report;
    report.setProgram(QStringLiteral(R10_BINARY_DIR "/r10"));
    report.setArguments({QStringLiteral("report"), QStringLiteral("--connection-file"),
                         connectionFile, QStringLiteral("--date"), QStringLiteral("14/12/2026"),
                         QStringLiteral("--output"), connectionFile + QStringLiteral(".pdf")});
    const auto start = std::chrono::steady_clock::now();
    report.start();
    report.waitForFinished(-1);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report.exitStatus() != QProcess::NormalExit || report.exitCode() != 0) {
        std::fprintf(stderr, "r10 report failed: %s\n", report.readAllStandardError().constData());
        std::exit(1);
    }
    run.split = QString::fromUtf8(report.readAllStandardOutput()).trimmed();
    return run;
}

// The median run of `runs` reports.
Run median(const QString& connectionFile, int runs) {
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(runReport(connectionFile));
    std::sort(all.begin(), all.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return all[all.size() / 2];
}

QString runScript(const QStringList& arguments) {
    QProcess script;
    script.start(QStringLiteral(R10_SOURCE_DIR "/scripts/plant-server.sh"), arguments);
    script.waitForFinished(-1);
    if (script.exitCode() != 0) {
        std::fprintf(stderr, "plant-server.sh %s failed: %s\n",
                     arguments.join(' ').toUtf8().constData(),
                     script.readAllStandardError().constData());
        std::exit(1);
    }
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int head = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const r10::plantdb::Credentials credentials{"QUALIDADE", "bench-senha", "bench-papel"};
    QTemporaryDir dir;
    r10::bench::setReportEnvironment(dir, credentials);

    r10::plantdb::demo::DemoOptions options;
    options.date = QDate(2026, 12, 14);
    options.head = head;
    options.seed = 11;
    options.credentials = credentials;
    const auto summary = r10::plantdb::demo::createDemoDatabase(
        dir.filePath(QStringLiteral("plant.db")).toStdString(), options);

    // The cluster runs as the postgres user, which must reach its folder.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther |
                                          QFile::ReadOther | QFile::ExeGroup | QFile::ReadGroup);
    const QString serverDir = dir.filePath(QStringLiteral("server"));
    const std::string adminUri = runScript({QStringLiteral("start"), serverDir}).toStdString();
    r10::plantdb::postgres::loadDemoDay(adminUri, options);
    // The module logs on as the demo user, not as the superuser of the URI.
    QString moduleUri = QString::fromStdString(adminUri);
    moduleUri.replace(QStringLiteral("://postgres@/"), QStringLiteral(":///"));
    const QString serverConnection = dir.filePath(QStringLiteral("server.conn"));
    {
        QFile in(QString::fromStdString(summary.connectionPath));
        QFile out(serverConnection);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        for (const QByteArray& line : in.readAll().split('\n')) {
            if (line.startsWith("SERVER NAME="))
                out.write("SERVER NAME=" + moduleUri.toUtf8() + '\n');
            else if (!line.isEmpty())
                out.write(line + '\n');
        }
    }

    const Run embedded = median(QString::fromStdString(summary.connectionPath), runs);
    const Run server = median(serverConnection, runs);
    runScript({QStringLiteral("stop"), serverDir});

    std::printf("%d head, median of %d runs\n", head, runs);
    std::printf("embedded   %8.3f s   %s\n", embedded.seconds, embedded.split.toUtf8().constData());
    std::printf("postgresql %8.3f s   %s\n", server.seconds, server.split.toUtf8().constData());
    std::printf("ratio      %8.2f   (target: within 2)\n", server.seconds / embedded.seconds);
    return 0;
}
