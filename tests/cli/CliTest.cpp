#include "support/DemoSession.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

using r10::test::DemoDatabase;

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

CommandRun runR10(const QStringList& args, const QByteArray& rolePassword = "papel-demo") {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R10_ROLE_PASSWORD", QString::fromUtf8(rolePassword));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(r10::test::binaryDir() + "/r10", args);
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
