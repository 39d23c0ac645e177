// A report run whose server connection is cut or stalls part way, through the relay of
// support/FaultRelay.cpp between `r10 report` and the test server, on libpq and on ODBC: the run
// prints what an undisturbed run prints, or ends with a clear error, exit code 1, and the PDF
// that was there before left as it was, with nothing beside it. It never waits for ever.

#include "postgres/PlantServer.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include "plantdb/postgres/ServerKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace r10::postgres::test {
namespace {

using r10::test::TempDir;

enum class Client { Libpq, Odbc };

std::string clientName(const testing::TestParamInfo<Client>& info) {
    return info.param == Client::Libpq ? "Libpq" : "Odbc";
}

// The relay program, started for one test and ended with it (it ends when its stdin closes).
class Relay {
public:
    explicit Relay(const QStringList& fault = {}) {
        const QUrl uri(DemoServer::get().moduleUri());
        const QUrlQuery query(uri);
        const QString port = query.hasQueryItem(QStringLiteral("port"))
                                 ? query.queryItemValue(QStringLiteral("port"))
                                 : QStringLiteral("5432");
        const QString socket =
            query.queryItemValue(QStringLiteral("host")) + QStringLiteral("/.s.PGSQL.") + port;
        process_.start(r10::test::binaryDir() + QStringLiteral("/tests/r10_fault_relay"),
                       QStringList{QStringLiteral("--to"), socket} + fault);
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000) ||
            !process_.canReadLine())
            throw std::runtime_error("the fault relay did not start: " +
                                     process_.readAllStandardError().toStdString());
        port_ = QString::fromLatin1(process_.readLine()).trimmed().toInt();
    }
    ~Relay() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    int port() const { return port_; }
    // What the relay has printed since it started, after its port: one line per statement
    // ("N<TAB>text") and "cut N" or "stall N" when it acted.
    QStringList lines() {
        // The relay writes as it goes; what is in the pipe now is read in.
        while (process_.waitForReadyRead(50))
            ;
        log_ += QString::fromUtf8(process_.readAllStandardOutput());
        return log_.split(u'\n', Qt::SkipEmptyParts);
    }
    int statementCount() {
        int count = 0;
        for (const QString& line : lines())
            count += line.contains(u'\t') ? 1 : 0;
        return count;
    }
    QString statement(int n) {
        const QString prefix = QString::number(n) + u'\t';
        for (const QString& line : lines())
            if (line.startsWith(prefix))
                return line.mid(prefix.size(), 100);
        return {};
    }
    bool acted() {
        for (const QString& line : lines())
            if (line.startsWith(QLatin1String("cut ")) || line.startsWith(QLatin1String("stall ")))
                return true;
        return false;
    }

private:
    QProcess process_;
    QString log_;
    int port_ = 0;
};

struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QString errors;
    double seconds = 0;
};

// One `r10 report` of lot 1 of the demo day into `output`, connecting with `serverName`.
class ReportRun {
public:
    ReportRun() : output_(folder_.file(QStringLiteral("r10.pdf"))) {}

    const QString& output() const { return output_; }
    const TempDir& folder() const { return folder_; }

    RunResult run(const QString& serverName, const QStringList& environment = {},
                  int waitSeconds = 120) {
        const QString conn = folder_.file(QStringLiteral("plant.conn"));
        QFile file(conn);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the connection file");
        file.write(QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n"
                                  "DEFAULT COMPANY=1\r\n")
                       .arg(serverName, QString::fromStdString(kServerCredentials.user),
                            QString::fromStdString(kServerCredentials.password))
                       .toUtf8());
        file.close();
        QProcess r10;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R10_ROLE_PASSWORD"),
                   QString::fromStdString(kServerCredentials.rolePassword));
        for (const QString& setting : environment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        r10.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        r10.start(r10::test::r10Program(),
                  {QStringLiteral("report"), QStringLiteral("--connection-file"), conn,
                   QStringLiteral("--date"), QStringLiteral("17/03/2026"), QStringLiteral("--lot"),
                   QStringLiteral("1"), QStringLiteral("--output"), output_});
        RunResult result;
        result.finished = r10.waitForFinished(waitSeconds * 1000);
        if (!result.finished) {
            r10.kill();
            r10.waitForFinished(10000);
        }
        result.seconds = double(clock.elapsed()) / 1000;
        result.exitCode = r10.exitStatus() == QProcess::NormalExit ? r10.exitCode() : -1;
        result.errors = QString::fromUtf8(r10.readAllStandardError());
        QFile::remove(conn);
        return result;
    }

    // Puts a stand-in for an earlier report where the run writes, to see whether it is replaced.
    void placeEarlierReport() {
        QFile file(output_);
        if (!file.open(QIODevice::WriteOnly) || file.write(kEarlier) != kEarlier.size())
            throw std::runtime_error("cannot write the earlier report");
    }
    bool earlierReportIntact() const {
        QFile file(output_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == kEarlier;
    }

private:
    static inline const QByteArray kEarlier = "%PDF-1.4 the report printed before\n";
    TempDir folder_;
    QString output_;
};

QString serverName(Client client, int port) {
    const QString database = QUrl(DemoServer::get().moduleUri()).path().mid(1);
    if (client == Client::Libpq)
        return QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(port).arg(database);
    return QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=%1;"
                          "Database=%2")
        .arg(port)
        .arg(database);
}

QString reportText(const QString& pdf) {
    return r10::test::WithoutClockTimes(r10::test::PdfText(pdf));
}

// What a failed run must leave: exit code 1, the earlier PDF as it was and nothing beside it.
void expectCleanFailure(const RunResult& result, const ReportRun& run) {
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    EXPECT_TRUE(run.earlierReportIntact()) << "the earlier PDF was replaced or removed";
    EXPECT_EQ(run.folder().names(), QStringList{QStringLiteral("r10.pdf")})
        << "left beside the PDF: " << run.folder().names().join(u' ').toStdString();
}

class ConnectionFaults : public testing::TestWithParam<Client> {
protected:
    void SetUp() override {
        R10_REQUIRE_PLANT_SERVER();
#if !R10_WITH_ODBC
        if (GetParam() == Client::Odbc)
            GTEST_SKIP() << "the build has no ODBC driver";
#endif
    }
};

// A cut at each statement of the run in turn, before the statement reaches the server and in
// the middle of its answer: every run prints the undisturbed report or fails with ORA-03113.
TEST_P(ConnectionFaults, ACutAtAnyStatementPrintsTheTruthOrFailsCleanly) {
    const DemoServer& server = DemoServer::get();
    ReportRun embedded;
    const RunResult alone = embedded.run(QString::fromStdString(server.embeddedPath()));
    ASSERT_EQ(alone.exitCode, 0) << alone.errors.toStdString();
    const QString expected = reportText(embedded.output());

    int statements = 0;
    {
        Relay relay;
        ReportRun uncut;
        const RunResult result = uncut.run(serverName(GetParam(), relay.port()));
        ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
        ASSERT_EQ(reportText(uncut.output()), expected) << "through the relay, undisturbed";
        statements = relay.statementCount();
    }
    ASSERT_GT(statements, 10) << "the relay saw too few statements of a whole run";

    int failed = 0;
    int cuts = 0;
    for (const bool inReply : {false, true}) {
        for (int n = 1; n <= statements; ++n) {
            QStringList fault{QStringLiteral("--cut"), QStringLiteral("--at"), QString::number(n)};
            if (inReply)
                fault << QStringLiteral("--in-reply");
            Relay relay(fault);
            ReportRun run;
            run.placeEarlierReport();
            const RunResult result = run.run(serverName(GetParam(), relay.port()));
            SCOPED_TRACE(QStringLiteral("cut %1 statement %2: %3")
                             .arg(inReply ? QStringLiteral("in the answer of") : "at")
                             .arg(n)
                             .arg(relay.statement(n))
                             .toStdString());
            if (!relay.acted()) {
                // How many statements a run sends varies a little with the timing of its second
                // thread; a run that never reached the cut must simply have printed the report.
                EXPECT_EQ(result.exitCode, 0)
                    << relay.statementCount()
                    << " statements seen: " << result.errors.toStdString();
                EXPECT_EQ(reportText(run.output()), expected)
                    << "an uncut run printed another report";
                continue;
            }
            ++cuts;
            if (result.exitCode == 0) {
                EXPECT_EQ(reportText(run.output()), expected) << "a cut run printed another report";
                continue;
            }
            ++failed;
            expectCleanFailure(result, run);
            EXPECT_TRUE(result.errors.contains(QLatin1String("ORA-03113")))
                << result.errors.toStdString();
        }
    }
    // Every statement of a run counts, so each cut ends its run; nearly every cut must happen.
    EXPECT_EQ(failed, cuts);
    EXPECT_GT(cuts, statements);
}

// A connection that stops passing data without closing (at logon, at a statement of the run, or
// in the middle of an answer) ends the run within the statement and connection limits, with a
// message that names them.
TEST_P(ConnectionFaults, AStalledConnectionEndsTheRunWithinTheLimits) {
    if (GetParam() == Client::Odbc)
        GTEST_SKIP() << "psqlODBC waits for a server's answer without any time limit on a "
                        "connection without TLS, and the ODBC interface gives the module no way "
                        "to end that wait: a stalled connection still hangs an ODBC run";
    const struct {
        const char* where;
        QStringList fault;
    } cases[] = {
        {"logon", {QStringLiteral("--match"), QStringLiteral("\"LOGON\"()")}},
        {"a statement of the run", {QStringLiteral("--match"), QStringLiteral("\"LOGOTIPO\"")}},
        {"an answer",
         {QStringLiteral("--match"), QStringLiteral("SELECT DISTINCT \"T\".*"),
          QStringLiteral("--in-reply")}},
    };
    const QStringList limits{QStringLiteral("R10_STATEMENT_TIME_LIMIT=2"),
                             QStringLiteral("R10_LOCK_WAIT_LIMIT=1"),
                             QStringLiteral("R10_CONNECTION_TIME_LIMIT=2")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Relay relay(QStringList{QStringLiteral("--stall")} + c.fault);
        ReportRun run;
        run.placeEarlierReport();
        const RunResult result = run.run(serverName(GetParam(), relay.port()), limits, 60);
        ASSERT_TRUE(relay.acted()) << "the run never sent the statement to stall at";
        ASSERT_TRUE(result.finished) << "the run was still waiting after 60 s";
        // The limits add up to 4 s; the rest is the run's own work on a busy test machine.
        EXPECT_LT(result.seconds, 20) << "the run ended, but long after its limits";
        expectCleanFailure(result, run);
        EXPECT_TRUE(result.errors.contains(QLatin1String("R10_CONNECTION_TIME_LIMIT")))
            << result.errors.toStdString();
    }
}

// A run behind another session's exclusive lock ends with the lock wait's message within its
// limit, however long the lock is held.
TEST_P(ConnectionFaults, ARunBehindALockEndsWithTheLockWaitMessage) {
    const DemoServer& server = DemoServer::get();
    const auto holder = plantdb::postgres::ServerKit::connect(server.adminUri());
    holder.execute(
        R"(BEGIN; LOCK TABLE "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" IN ACCESS EXCLUSIVE MODE)");
    Relay relay;
    ReportRun run;
    run.placeEarlierReport();
    const RunResult result = run.run(
        serverName(GetParam(), relay.port()),
        {QStringLiteral("R10_STATEMENT_TIME_LIMIT=30"), QStringLiteral("R10_LOCK_WAIT_LIMIT=2")},
        60);
    holder.execute("COMMIT");
    ASSERT_TRUE(result.finished) << "the run was still waiting after 60 s";
    EXPECT_LT(result.seconds, 20) << "the run ended, but not by the lock wait's limit";
    expectCleanFailure(result, run);
    EXPECT_TRUE(result.errors.contains(QLatin1String("ORA-30006")) &&
                result.errors.contains(QLatin1String("R10_LOCK_WAIT_LIMIT")))
        << result.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clients, ConnectionFaults, testing::Values(Client::Libpq, Client::Odbc),
                         clientName);

} // namespace
} // namespace r10::postgres::test
