// `r10 demo-db` as a user runs it: options, refusals and what it leaves on disk.

#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace r10::plantdb::test {
namespace {

struct CommandRun {
    int exitCode;
    QString output;
};

CommandRun demoDb(const QStringList& arguments, const QString& rolePassword = {}) {
    const QString program = r10::test::binaryDir() + "/r10";
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << "build the r10 target first";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("R10_ROLE_PASSWORD");
    if (!rolePassword.isEmpty())
        environment.insert("R10_ROLE_PASSWORD", rolePassword);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{"demo-db"} + arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

TEST(DemoDbCommand, RefusesBadOptionsWithAClearMessageAndWritesNothing) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    const QStringList credentials{"--user", "q", "--password", "p", "--role-password", "r"};
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {QStringList{path, "--head", "0"} + credentials,
         "--head must be a whole number from 1 to 20000"},
        {QStringList{path, "--head", "20001"} + credentials,
         "--head must be a whole number from 1 to 20000"},
        {QStringList{path, "--head", "12a"} + credentials, "--head must be a whole number"},
        {QStringList{path, "--date", "31/02/2026"} + credentials,
         "--date must be a date written dd/mm/yyyy"},
        {QStringList{path, "--user", "q", "--role-password", "r"},
         "--user and --password are required"},
        {QStringList{path, "--user", "q", "--password", "p"}, "the role password is missing"},
        {QStringList{path, "--colour"} + credentials, "unknown option '--colour'"},
        {credentials, "the database PATH is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandRun run = demoDb(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.contains(c.message)) << run.output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(DemoDbCommand, CreatesTheDayOnceAndReplacesItOnlyWithForce) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    const QStringList arguments{path,     "--date", "14/12/2026", "--head", "40",
                                "--user", "q",      "--password", "p"};
    const CommandRun first = demoDb(arguments, "papel-do-ambiente");
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("40 head")) << first.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.file("plant.conn")));

    const CommandRun again = demoDb(arguments, "papel-do-ambiente");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains("already exists (use --force to replace it)"))
        << again.output.toStdString();
    EXPECT_EQ(demoDb(arguments + QStringList{"--force"}, "papel-do-ambiente").exitCode, 0);
}

} // namespace
} // namespace r10::plantdb::test
