// `r10 demo-db` as a user runs it: options, refusals and what it leaves on disk.

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace r10::plantdb::test {
namespace {

// What a finished run gives back; output holds standard output and standard error together, in the
// order they arrived.
struct CommandRun {
    int exitCode;
    QString output;
};

// Runs `r10 COMMAND arguments` with only the secret settings in `settings` (NAME=value).
CommandRun r10(const QString& command, const QStringList& arguments,
               const QStringList& settings = {}) {
    const QString program = r10::test::r10Program();
    // An expectation only, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << "build the r10 target first";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Secrets set on the machine running the tests would otherwise satisfy the cases that expect a
    // missing password.
    for (const char* name :
         {"R10_ROLE_PASSWORD", "R10_ROLE_PASSWORD_FILE", "R10_PASSWORD", "R10_PASSWORD_FILE"})
        environment.remove(QString::fromLatin1(name));
    // Only the first '=' separates name from value, so a password may itself contain one: "A=b=c"
    // sets A to "b=c".
    for (const QString& setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    // Lets Qt start on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // Messages are looked for in one text, whichever stream the command writes them to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{command} + arguments);
    // Waits up to two minutes, in place of the 30 seconds Qt allows by default.
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// An empty role password leaves the variable unset rather than setting it to nothing, which the
// case of the missing role password relies on.
CommandRun demoDb(const QStringList& arguments, const QString& rolePassword = {}) {
    return r10(QStringLiteral("demo-db"), arguments,
               rolePassword.isEmpty() ? QStringList{}
                                      : QStringList{"R10_ROLE_PASSWORD=" + rolePassword});
}

// A file that cannot be opened reads as empty, so a caller's search for content fails instead of
// stopping the test.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE requires it; a failed assertion leaves this function but not
// the calling test. The access is set explicitly at the end, so the umask does not decide it.
void writeSecretFile(const QString& path, const QByteArray& bytes,
                     QFileDevice::Permissions access) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    file.setPermissions(access);
}

TEST(DemoDbCommand, RefusesBadOptionsWithAClearMessageAndWritesNothing) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    // Complete credentials added to the option cases, so that the option under test is the only
    // thing wrong with them.
    const QStringList credentials{"--user", "q", "--password", "p", "--role-password", "r"};
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // 0 and 20001 lie just outside the accepted range, '12a' begins like a number, and 31/02/2026
    // has the right form but is no day. The later cases leave out one required item each or name
    // an unknown option.
    const std::vector<Case> cases = {
        {QStringList{path, "--head", "0"} + credentials,
         "--head must be a whole number from 1 to 20000"},
        {QStringList{path, "--head", "20001"} + credentials,
         "--head must be a whole number from 1 to 20000"},
        {QStringList{path, "--head", "12a"} + credentials, "--head must be a whole number"},
        {QStringList{path, "--date", "31/02/2026"} + credentials,
         "--date must be a date written dd/mm/yyyy"},
        {QStringList{path, "--user", "q", "--role-password", "r"},
         "--user and the password are required"},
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
    // Checked once after all the cases, as a file left by any of them would still be there.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(DemoDbCommand, CreatesTheDayOnceAndReplacesItOnlyWithForce) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    // No role password among the arguments: it comes from the environment in all three runs.
    const QStringList arguments{path,     "--date", "14/12/2026", "--head", "40",
                                "--user", "q",      "--password", "p"};
    const CommandRun first = demoDb(arguments, "papel-do-ambiente");
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("40 head")) << first.output.toStdString();
    // The connection file takes the database's name with the ending .conn, in the same folder.
    EXPECT_TRUE(QFileInfo::exists(dir.file("plant.conn")));

    const CommandRun again = demoDb(arguments, "papel-do-ambiente");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains("already exists (use --force to replace it)"))
        << again.output.toStdString();
    // The same arguments and the same existing file, so only --force makes the difference between
    // exit codes 1 and 0.
    EXPECT_EQ(demoDb(arguments + QStringList{"--force"}, "papel-do-ambiente").exitCode, 0);
}

// Credentials that could never log on through the connection file the command writes, or a role
// password the session could never send, are refused before anything is written.
TEST(DemoDbCommand, RefusesCredentialsThatCouldNeverWork) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    // A line break in the password would add a second USER NAME line to the connection file, and Ω
    // or 日本 has no place in its Windows-1252 text. A bad user or password ends with 1, a role
    // password that cannot be sent with 2.
    const struct {
        QString user;
        QString password;
        QString rolePassword;
        int exitCode;
        const char* message;
    } cases[] = {
        {"q", " p", "r", 1, "must not begin or end with a blank"},
        {"q", "p\t", "r", 1, "must not begin or end with a blank"},
        {" q", "p", "r", 1, "must not begin or end with a blank"},
        {"q", "p\nUSER NAME=other", "r", 1, "line break"},
        {"q", "senha-Ω", "r", 1, "Windows-1252"},
        {"日本", "p", "r", 1, "Windows-1252"},
        {"q", "p", "a\"b", 2, "cannot be sent to the server"},
        {"q", "p", "a\x01b", 2, "cannot be sent to the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.user + " / " + c.password + " / " + c.rolePassword).toStdString());
        const CommandRun run = demoDb(
            {path, "--head", "1", "--user", c.user, "--password", c.password}, c.rolePassword);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.message))) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("Segredo"))) << "a password is never shown";
        EXPECT_FALSE(run.output.contains(QStringLiteral("Papel")));
    }
    // The folder must be empty: no database, connection file or temporary remains from any case.
    EXPECT_EQ(dir.names(), QStringList{});
}

// Passwords from the environment or from files keep them out of the process list; a password
// with characters beyond ASCII logs on through the connection file the command wrote.
TEST(DemoDbCommand, PasswordsFromEnvironmentOrFilesLogOnThroughTheConnectionFile) {
    r10::test::TempDir dir;
    const QString path = dir.file("plant.db");
    const QString password = QStringLiteral("senha-ação-€");
    // The line end closing the file is not part of the password, as the content of the connection
    // file shows further down.
    writeSecretFile(dir.file("password"), password.toUtf8() + "\n",
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Readable by others on purpose, to bring out the warning expected below; the password file is
    // open to its owner only.
    writeSecretFile(dir.file("role"), "papel-ç\n", QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QStringList fromFiles{"R10_PASSWORD_FILE=" + dir.file("password"),
                                "R10_ROLE_PASSWORD_FILE=" + dir.file("role")};
    const CommandRun made = r10("demo-db", {path, "--head", "3", "--user", "qualidade"}, fromFiles);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
#ifndef _WIN32 // who else may read a file is a POSIX mode here
    EXPECT_TRUE(made.output.contains("can be read by other users")) << made.output.toStdString();
#endif
    EXPECT_FALSE(made.output.contains(password));

    const QByteArray connection = contentOf(dir.file("plant.conn"));
    // In Windows-1252 ç is E7, ã is E3 and € is 80. The euro sign tells this encoding from
    // Latin-1, which has none.
    EXPECT_TRUE(connection.contains("PASSWORD=senha-a\xE7\xE3o-\x80\n"))
        << "written in Windows-1252: " << connection.toHex().toStdString();
#ifndef _WIN32 // POSIX modes; Windows files get an owner-only access list instead
    for (const QString& file : {path, dir.file("plant.conn")}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &info), 0);
        // The mask drops the file-type bits that st_mode also holds, leaving the permissions
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
#endif

    // The role password is given again because r10() clears it from the environment of every run.
    const CommandRun logon =
        r10("sql", {"--connection-file", dir.file("plant.conn"), "SELECT USER FROM DUAL"},
            {"R10_ROLE_PASSWORD=papel-ç"});
    EXPECT_EQ(logon.exitCode, 0) << logon.output.toStdString();
    // The user was created as 'qualidade'; the server answers with the name in capitals.
    EXPECT_TRUE(logon.output.contains("QUALIDADE")) << logon.output.toStdString();

    // The same text saved by an editor as UTF-8 with a byte-order mark logs on as well.
    QFile utf8(dir.file("utf8.conn"));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    // Here the password is in UTF-8, where € takes three bytes instead of one, and the lines end
    // in CR LF, so the reader must cope with both.
    utf8.write("\xEF\xBB\xBFSERVER NAME=" + path.toUtf8() +
               "\r\nUSER NAME=QUALIDADE\r\nPASSWORD=" + password.toUtf8() + "\r\n");
    utf8.close();
    const CommandRun marked =
        r10("sql", {"--connection-file", dir.file("utf8.conn"), "SELECT USER FROM DUAL"},
            {"R10_ROLE_PASSWORD=papel-ç"});
    EXPECT_EQ(marked.exitCode, 0) << marked.output.toStdString();

    // No --password option: the user's password comes straight from R10_PASSWORD this time.
    const CommandRun fromEnvironment =
        r10("demo-db", {dir.file("other.db"), "--head", "1", "--user", "q"},
            {"R10_PASSWORD=do-ambiente", "R10_ROLE_PASSWORD=r"});
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.output.toStdString();
    EXPECT_TRUE(contentOf(dir.file("other.conn")).contains("PASSWORD=do-ambiente\n"));
}

// What the database or its connection file would replace must be a regular file; the earlier
// day stays when the new one cannot be put in place.
TEST(DemoDbCommand, RefusesTargetsThatAreNoRegularFile) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX devices and FIFOs; the same checks of a Windows target are the "
                    "platform layer's own tests";
#else
    r10::test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.db"));
    // Stands where the connection file of conn-folder.db would go. That database does not exist
    // itself, so the case shows that the second target is checked as well.
    ASSERT_TRUE(QDir(dir.path()).mkdir("conn-folder.conn"));
    // Opening a FIFO to read normally waits for a writer, so the command has to recognise it by
    // its type and not by trying to read it.
    ASSERT_EQ(::mkfifo(dir.file("fifo.db").toLocal8Bit().constData(), 0600), 0);
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {QStringLiteral("/dev/null"), "it is a device"},
        {dir.file("folder.db"), "it is a folder"},
        {dir.file("conn-folder.db"), "it is a folder"},
        {dir.file("fifo.db"), "it is a FIFO"},
    };
    // Taken after the folders and the FIFO are made, so that any difference later comes from the
    // command.
    const QStringList before = dir.names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // With --force the refusal cannot be the one about an existing file; the kind of target
        // has to cause it.
        const CommandRun run =
            demoDb({c.path, "--head", "1", "--user", "q", "--password", "p", "--force"}, "r");
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.message))) << run.output.toStdString();
    }
    EXPECT_EQ(dir.names(), before) << "no temporary left behind";
    // Replacing or removing the device would be possible for a user with enough rights, so its
    // survival is checked too.
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists());
#endif
}

} // namespace
} // namespace r10::plantdb::test
