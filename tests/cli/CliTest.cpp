#include "support/BuildMachineTool.h"
#include "support/DemoSession.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

using r10::test::DemoDatabase;

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

CommandRun runR10(const QStringList& args, const QByteArray& rolePassword = "papel-demo",
                  const QStringList& variables = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R10_ROLE_PASSWORD", QString::fromUtf8(rolePassword));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // "NAME=value" sets a variable for the run, a bare "NAME" removes it.
    for (const QString& variable : variables) {
        if (variable.contains(u'='))
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        else
            env.remove(variable);
    }
    process.setProcessEnvironment(env);
    process.start(r10::test::r10Program(), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class Cli : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new DemoDatabase(5); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    static DemoDatabase* database_;
    static QByteArray firstReport(const QString& output);
};
DemoDatabase* Cli::database_ = nullptr;

} // namespace

TEST_F(Cli, SqlPrintsCsvWithServerColumnNames) {
    const CommandRun run =
        runR10({"sql", "--connection-file", database_->connectionFile(),
                "SELECT 2.5 \"Valor, com vírgula\", 1/4 quarto, NULL vazio, "
                "TO_DATE('14/12/2026 08:05:09', 'DD/MM/YYYY HH24:MI:SS') quando, "
                "'diz \"oi\"' texto FROM DUAL"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "\"Valor, com vírgula\",QUARTO,VAZIO,QUANDO,TEXTO\n"
                       "2.5,0.25,,14/12/2026 08:05:09,\"diz \"\"oi\"\"\"\n");
}

TEST_F(Cli, SqlWithoutRowsPrintsTheHeaderOnly) {
    const CommandRun run =
        runR10({"sql", "--connection-file", database_->connectionFile(),
                "SELECT CODIGO_CAMARA, DESCRICAO FROM KAVRO_MAT.CAMARA WHERE 1 = 0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "CODIGO_CAMARA,DESCRICAO\n");
}

TEST_F(Cli, SqlErrorsGoToStderrWithNonZeroExit) {
    CommandRun run = runR10({"sql", "--connection-file", database_->connectionFile(),
                             "SELECT * FROM KAVRO_PEC.NAO_EXISTE"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("ORA-00942")) << run.err.toStdString();

    run = runR10({"sql", "--connection-file", database_->connectionFile(), "SELECT 1 FROM DUAL"},
                 "wrong-role");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("ORA-01979")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("wrong-role"));

    run = runR10({"sql", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--connection-file")) << run.err.toStdString();
}

TEST_F(Cli, ANormalRunPrintsNoWarningOfTheToolkit) {
    // As a batch job or a service runs it: no desktop session, so no runtime directory named.
    const QStringList noSession = {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"};
    r10::test::TempDir dir;
    const struct {
        const char* what;
        QStringList args;
    } runs[] = {
        {"version", {"version"}},
        {"report",
         {"report", "--connection-file", database_->connectionFile(), "--date", "14/12/2026",
          "--output", dir.file("day.pdf")}},
        {"host", {"host", "--connection-file", database_->connectionFile()}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        const CommandRun result = runR10(run.args, "papel-demo", noSession);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err, QString()) << "stderr: " << result.err.toStdString();
    }
}

TEST_F(Cli, HostDrivesTheExportsInOrder) {
    CommandRun run =
        runR10({"host", "--connection-file", database_->connectionFile(), "--company", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "DBSyncXE -> 0\nSetEmpresa -> 0\nLibExit -> 0\n");

    run = runR10({"host", "--connection-file", database_->connectionFile()}, "wrong-role");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith("DBSyncXE -> 1: ORA-01979")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("LibExit -> 0\n")) << run.out.toStdString();
}

TEST_F(Cli, HostOpensTheRequestWindowAfterConnectingAndReportsItsFailure) {
    r10::test::TempDir dir;
    QFile text(dir.file("missing.conn"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("SERVER NAME=" + dir.file("missing.db").toUtf8() +
               "\r\nUSER NAME=QUALIDADE\r\nPASSWORD=senha-demo\r\n");
    text.close();
    for (const char* mode : {"--modal", ""}) {
        QStringList args = {"host", "--connection-file", text.fileName(), "--open-window"};
        if (*mode)
            args << mode;
        const CommandRun run = runR10(args);
        EXPECT_EQ(run.exitCode, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
        EXPECT_TRUE(lines[0].startsWith("DBSyncXE -> 1: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("Ex_F_RMapaRegistroPHV6 -> 1: ")) << lines[1].toStdString();
        EXPECT_EQ(lines[2], "LibExit -> 0");
    }

    const CommandRun usage =
        runR10({"host", "--connection-file", database_->connectionFile(), "--modal"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains("--modal goes with --open-window")) << usage.err.toStdString();
    EXPECT_TRUE(usage.out.isEmpty());
}

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete PDF: one header, one end-of-file marker, at the end.
bool isWholePdf(const QByteArray& bytes) {
    // One document (an incremental update, as the subject is written, adds an end marker of its
    // own, but never a second header), ending with its end marker.
    return bytes.startsWith("%PDF-") && bytes.count("%PDF-") == 1 &&
           bytes.trimmed().endsWith("%%EOF");
}

QStringList reportArguments(const QString& connectionFile, const QString& output) {
    return {"report",     "--connection-file", connectionFile, "--date",
            "14/12/2026", "--output",          output};
}

} // namespace

// The report of the shared demo day written to `output`: the earlier file of the fault tests.
QByteArray Cli::firstReport(const QString& output) {
    const CommandRun run = runR10(reportArguments(database_->connectionFile(), output));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return contentOf(output);
}

// A plant on the embedded file never loads the server clients (libpq, the ODBC driver manager)
// nor what they pull in: the module loads them when a server connection first needs them.
TEST_F(Cli, AnEmbeddedReportLoadsNoServerClientLibrary) {
#ifdef _WIN32
    GTEST_SKIP()
        << "reads the POSIX loader's trace (LD_DEBUG); the Windows build has no server clients";
#else
    r10::test::TempDir dir;
    const CommandRun run = runR10(reportArguments(database_->connectionFile(), dir.file("day.pdf")),
                                  "papel-demo", {"LD_DEBUG=libs"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The loader's trace is there (so the check below can see a library being loaded) ...
    ASSERT_TRUE(run.err.contains("find library=libQt6Core.so")) << run.err.left(2000).toStdString();
    // ... and names neither client.
    EXPECT_FALSE(run.err.contains("libpq.so"));
    EXPECT_FALSE(run.err.contains("libodbc.so"));
#endif
}

// Outputs the report must never write: the earlier file there, the database and its connection
// file stay as they were, and no temporary is left behind.
TEST_F(Cli, ReportRefusesOutputsThatAreNoRegularFileOrItsOwnInput) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX devices, FIFOs and links";
#else
    r10::test::TempDir dir;
    const QString database = database_->path();
    const QString connection = database_->connectionFile();
    const QByteArray databaseBefore = contentOf(database);
    const QByteArray connectionBefore = contentOf(connection);
    ASSERT_TRUE(QFile::link(database, dir.file("link-to-db.pdf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.pdf").toLocal8Bit().constData(), 0600), 0);
    const struct {
        QString output;
        const char* message;
    } cases[] = {
        {QStringLiteral("/dev/null"), "it is a device"},
        {QStringLiteral("/dev/full"), "it is a device"},
        {dir.file("folder.pdf"), "it is a folder"},
        {dir.file("fifo.pdf"), "it is a FIFO"},
        {database, "a file this program reads"},
        {connection, "a file this program reads"},
        {dir.file("link-to-db.pdf"), "a file this program reads"},
        {dir.file("missing/r10.pdf"), "No such file or directory"},
    };
    const QStringList before = dir.names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        const CommandRun run = runR10(reportArguments(connection, c.output));
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("pages written"));
    }
    EXPECT_EQ(contentOf(database), databaseBefore);
    EXPECT_EQ(contentOf(connection), connectionBefore);
    EXPECT_EQ(dir.names(), before);
#endif
}

// A secret file the run reads (the role password's) is an input like the database: the report
// is not written over it, and the secret stays for the next run.
TEST_F(Cli, ReportRefusesToWriteOverTheSecretFileItRead) {
    r10::test::TempDir dir;
    const QString secret = dir.file("role-password.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("papel-demo\n");
    file.close();
    const QStringList fromFile{"R10_ROLE_PASSWORD", "R10_ROLE_PASSWORD_FILE=" + secret};
    const CommandRun run =
        runR10(reportArguments(database_->connectionFile(), secret), "papel-demo", fromFile);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("a file this program reads")) << run.err.toStdString();
    EXPECT_EQ(contentOf(secret), "papel-demo\n");
    const CommandRun next = runR10(
        reportArguments(database_->connectionFile(), dir.file("r10.pdf")), "papel-demo", fromFile);
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
}

// Writes that fail or are cut off: a disk that fills up (the file-size limit, as on a full
// disk), a kill at any moment, two runs onto one file at once. The file at the output name is
// always a whole PDF: the earlier one, or a complete new one.
TEST_F(Cli, ReportWriteFaultsNeverLeaveABrokenOrMixedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "a full disk made with the shell's file-size limit";
#else
    r10::test::TempDir dir;
    const QString output = dir.file("r10.pdf");
    const QByteArray good = firstReport(output);
    ASSERT_TRUE(isWholePdf(good));

    QProcess fullDisk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R10_ROLE_PASSWORD", "papel-demo");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    fullDisk.setProcessEnvironment(env);
    // The shell ignores the signal of the file-size limit, so that writes past it fail (as on a
    // full disk) rather than end the process.
    const QStringList limited{"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
                              r10::test::r10Program()};
    fullDisk.start("/bin/sh", limited + reportArguments(database_->connectionFile(), output));
    ASSERT_TRUE(fullDisk.waitForFinished(120000));
    const QString fullDiskErr = QString::fromUtf8(fullDisk.readAllStandardError());
    EXPECT_EQ(fullDisk.exitCode(), 1) << fullDiskErr.toStdString();
    EXPECT_TRUE(fullDiskErr.contains("File too large")) << fullDiskErr.toStdString();
    EXPECT_EQ(contentOf(output), good) << "the earlier PDF is untouched";
    EXPECT_EQ(dir.names(), QStringList{"r10.pdf"});

    for (int delayMs : {50, 300, 600, 900, 1200}) {
        SCOPED_TRACE(delayMs);
        QProcess killed;
        killed.setProcessEnvironment(env);
        killed.start(r10::test::r10Program(), reportArguments(database_->connectionFile(), output));
        ASSERT_TRUE(killed.waitForStarted());
        QThread::msleep(delayMs);
        killed.kill();
        killed.waitForFinished();
        EXPECT_TRUE(isWholePdf(contentOf(output)));
    }

    const QStringList leftByKills = dir.names();
    QProcess one;
    QProcess two;
    for (QProcess* run : {&one, &two}) {
        run->setProcessEnvironment(env);
        run->start(r10::test::r10Program(), reportArguments(database_->connectionFile(), output));
    }
    for (QProcess* run : {&one, &two}) {
        ASSERT_TRUE(run->waitForFinished(120000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }
    EXPECT_TRUE(isWholePdf(contentOf(output)));
    // A kill may leave its temporary (nothing runs to remove it); the finished runs leave none.
    EXPECT_EQ(dir.names(), leftByKills);
#endif
}

// A run ended by SIGTERM, SIGINT or SIGHUP at any moment removes its temporary before it ends:
// the folder holds the earlier PDF, whole, and nothing else.
TEST_F(Cli, ARunEndedBySignalsLeavesNoTemporary) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals; a Windows console's Ctrl+C takes the same clean-up";
#else
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R10_ROLE_PASSWORD", "papel-demo");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    r10::test::TempDir dir;
    const QString output = dir.file("r10.pdf");
    ASSERT_TRUE(isWholePdf(firstReport(output)));
    const int endings[] = {SIGTERM, SIGINT, SIGHUP};
    for (int run = 0; run < 20; ++run) {
        const int signal = endings[run % 3];
        const int delayMs = int(QRandomGenerator::global()->bounded(1500));
        SCOPED_TRACE(
            QStringLiteral("signal %1 after %2 ms").arg(signal).arg(delayMs).toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(r10::test::r10Program(),
                      reportArguments(database_->connectionFile(), output));
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delayMs);
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(dir.names(), QStringList{"r10.pdf"});
        EXPECT_TRUE(isWholePdf(contentOf(output)));
    }
#endif
}

// Whatever the workstation's regional settings (none, as on a fresh machine, or a chosen
// English one), the grid prints the plant's decimal comma, as the database does in the legends:
// one sign on every page.
TEST_F(Cli, ReportUnderAnyRegionalSettingsPrintsOneDecimalSignPerPage) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    static const QRegularExpression decimal(QStringLiteral("\\d([.,])\\d{2}(?!\\d)"));
    for (const char* locale : {"C", "POSIX", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        r10::test::TempDir dir;
        const QString output = dir.file("r10.pdf");
        const CommandRun run =
            runR10(reportArguments(database_->connectionFile(), output), "papel-demo",
                   {QStringLiteral("LC_ALL=") + locale, QStringLiteral("LANG=") + locale});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList pages = r10::test::PdfText(output).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2);
        for (qsizetype page = 0; page < pages.size(); ++page) {
            QSet<QString> signs;
            for (auto it = decimal.globalMatch(pages[page]); it.hasNext();)
                signs.insert(it.next().captured(1));
            EXPECT_TRUE(signs.isEmpty() || signs == QSet<QString>{","})
                << "page " << page + 1 << ": "
                << QStringList(signs.values()).join(' ').toStdString();
        }
        EXPECT_TRUE(pages.first().contains(QRegularExpression(QStringLiteral("\\d,\\d{2}"))));
    }
}

// A file name that is no UTF-8 reaches the disk byte for byte.
TEST_F(Cli, ReportOutputNameKeepsItsBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX file names are bytes; Windows names are UTF-16 text";
#else
    r10::test::TempDir dir;
    const QByteArray name = dir.path().toUtf8() + "/relat\xF3rio.pdf";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R10_ROLE_PASSWORD", "papel-demo");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    // QProcess would pass a QString argument as UTF-8; the shell's printf makes the raw byte.
    process.start("/bin/sh", {"-c",
                              "exec \"$0\" report --connection-file \"$1\" --date 14/12/2026 "
                              "--output \"$(printf '%s/relat\\363rio.pdf' \"$2\")\"",
                              r10::test::r10Program(), database_->connectionFile(), dir.path()});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    struct stat info {};
    EXPECT_EQ(::stat(name.constData(), &info), 0) << "written under its own bytes";
    EXPECT_TRUE(process.readAllStandardOutput().contains("relat\xF3rio.pdf"));
#endif
}

// One flipped byte in the page of the carcass table: the report is refused with the server's
// block-corruption error and no PDF is written, instead of a report with other animals' rows.
TEST(CliDamagedDatabase, ReportIsRefusedAndNothingIsWritten) {
    const DemoDatabase database(5);
    int pageSize = 0;
    int tablePage = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(database.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                     "FROM sqlite_master WHERE name = 'REGISTRO_ABATE'",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        tablePage = sqlite3_column_int(stmt, 0);
        pageSize = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    {
        QFile file(database.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 cellPointer = qint64(tablePage - 1) * pageSize + 8;
        ASSERT_TRUE(file.seek(cellPointer));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        ASSERT_TRUE(file.seek(cellPointer));
        ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ 0x01)));
    }
    const QString output = QFileInfo(database.path()).dir().filePath("report.pdf");
    const CommandRun run = runR10({"report", "--connection-file", database.connectionFile(),
                                   "--date", "14/12/2026", "--output", output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("ORA-01578")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("restore it from a backup")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
}
