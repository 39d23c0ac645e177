// Benchmark of `r10 report` end to end on the same 3,000-head demo day in the embedded file and
// on a PostgreSQL server on this machine (a throwaway cluster of scripts/plant-server.sh, Unix
// socket). Each backend runs the report several times; the median wall time is compared
// (target: PostgreSQL within 2x the embedded time) and the split `r10 report` prints for its
// median run shows where the time goes (session set-up, data queries, band handlers with their
// queries, layout, PDF). In a build with the ODBC driver the same server is also reached through
// unixODBC and psqlODBC (target: within 1.3x the libpq driver's time).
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
#include <QUrl>
#include <QUrlQuery>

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

// A copy of the connection file `from` with another SERVER NAME.
void writeConnection(const QString& from, const QString& to, const QString& serverName) {
    QFile in(from);
    QFile out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.startsWith("SERVER NAME="))
            out.write("SERVER NAME=" + serverName.toUtf8() + '\n');
        else if (!line.isEmpty())
            out.write(line + '\n');
    }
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
    const QString plantConnection = QString::fromStdString(summary.connectionPath);
    writeConnection(plantConnection, serverConnection, moduleUri);
#if R10_WITH_ODBC
    // The same database through the driver manager: psqlODBC to the server's socket folder.
    const QUrl uri(moduleUri);
    const QUrlQuery query(uri);
    const QString odbcConnection = dir.filePath(QStringLiteral("odbc.conn"));
    writeConnection(plantConnection, odbcConnection,
                    QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};Servername=%1;Port=%2;"
                                   "Database=%3;CommLog=0;Debug=0")
                        .arg(query.queryItemValue(QStringLiteral("host")),
                             query.hasQueryItem(QStringLiteral("port"))
                                 ? query.queryItemValue(QStringLiteral("port"))
                                 : QStringLiteral("5432"),
                             uri.path().mid(1)));
#endif

    const Run embedded = median(QString::fromStdString(summary.connectionPath), runs);
    const Run server = median(serverConnection, runs);
#if R10_WITH_ODBC
    const Run odbc = median(odbcConnection, runs);
#endif
    runScript({QStringLiteral("stop"), serverDir});

    std::printf("%d head, median of %d runs\n", head, runs);
    std::printf("embedded   %8.3f s   %s\n", embedded.seconds, embedded.split.toUtf8().constData());
    std::printf("postgresql %8.3f s   %s\n", server.seconds, server.split.toUtf8().constData());
    std::printf("ratio      %8.2f   (target: within 2)\n", server.seconds / embedded.seconds);
#if R10_WITH_ODBC
    std::printf("odbc       %8.3f s   %s\n", odbc.seconds, odbc.split.toUtf8().constData());
    std::printf("odbc/libpq %8.2f   (target: within 1.3)\n", odbc.seconds / server.seconds);
#endif
    return 0;
}
