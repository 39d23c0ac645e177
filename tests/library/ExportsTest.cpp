/*
 * Drives the module through its exported functions as a host would, checking the status and the
 * LastError text after the calls. A host connects with DBSyncXE, passing lines of NAME=value, may
 * then set a company, and ends with LibExit, after which the same loaded library refuses further
 * work. The tests share one demo database, while each gets its own role password setting and loads
 * the library itself. A status of 0 means success, and failures are also written to stderr, which
 * the last test captures to look for the role password.
 */
#include "library/LoadedLibrary.h"
#include "plantdb/PlantDatabase.h"
#include "support/DemoSession.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

using r10::test::DemoDatabase;
using r10::test::LoadedLibrary;
using r10::test::RolePasswordEnv;

namespace {

const std::string kRole = r10::test::kDemoCredentials.rolePassword;

class Exports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = new DemoDatabase(5);
        // A second user whose password holds equals signs and blanks inside.
        r10::plantdb::PlantDatabase::open(database_->path().toStdString())
            .setUser("AUDITOR", "a=b c==d");
    }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }

    // Puts lineEnd after the last line as well, so the text also covers input that ends in a line
    // end.
    std::string text(const std::string& lineEnd, const std::string& user = "QUALIDADE",
                     const std::string& password = "senha-demo") const {
        return "SERVER NAME=" + database_->path().toStdString() + lineEnd + "USER NAME=" + user +
               lineEnd + "PASSWORD=" + password + lineEnd + "DEFAULT COMPANY=1" + lineEnd;
    }

    static DemoDatabase* database_;
    // Set anew for each test. A test that needs a different role password creates another
    // RolePasswordEnv after this one, and the later value is the one in force.
    RolePasswordEnv role_{QByteArray::fromStdString(kRole)};
};
DemoDatabase* Exports::database_ = nullptr;

} // namespace

// The cases cover the three line ends, names in lower case, blanks around values and the sqlite:
// prefix. A line is split at its first equals sign, so the password a=b c==d arrives whole. Of
// repeated names the first wins: /nonexistent and nobody would fail to connect.
TEST_F(Exports, ConnectionTextVariantsConnect) {
    const std::string db = database_->path().toStdString();
    const std::string cases[] = {
        text("\r\n"),
        text("\n"),
        text("\r"),
        "server name=" + db + "\nuser name=QUALIDADE\npassword=senha-demo",
        "SERVER NAME=  " + db + " \t\nUSER NAME= QUALIDADE \nPASSWORD=senha-demo ",
        "SERVER NAME=sqlite:" + db + "\nUSER NAME=QUALIDADE\nPASSWORD=senha-demo",
        "SERVER NAME=" + db + "\nUSER NAME=AUDITOR\nPASSWORD=a=b c==d",
        "SERVER NAME=" + db +
            "\nSERVER NAME=/nonexistent\nUSER NAME=QUALIDADE\n"
            "USER NAME=nobody\nPASSWORD=senha-demo",
    };
    for (const std::string& c : cases) {
        // Loaded afresh for each case, because a library that has been through LibExit refuses to
        // connect again.
        LoadedLibrary lib;
        EXPECT_EQ(lib.DBSyncXE(nullptr, nullptr, c.c_str()), 0) << c << ": " << lib.LastError();
        EXPECT_STREQ(lib.LastError(), "");
        EXPECT_EQ(lib.SetEmpresa(2), 0) << lib.LastError();
        EXPECT_EQ(lib.LibExit(), 0);
    }
}

// The name must touch the equals sign: with a blank before it the line is not taken as the server
// name, and the connection fails with a message. LibExit still succeeds after that.
TEST_F(Exports, BlankBeforeEqualsLeavesTheDatabaseEmpty) {
    LoadedLibrary lib;
    const std::string c = "SERVER NAME =" + database_->path().toStdString() +
                          "\nUSER NAME=QUALIDADE\nPASSWORD=senha-demo";
    EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, c.c_str()), 0);
    EXPECT_NE(std::string(lib.LastError()), "");
    EXPECT_EQ(lib.LibExit(), 0);
}

// One loaded library goes through a refused login, a good one and a change of user, so a failed
// connect must leave nothing behind that blocks the next.
TEST_F(Exports, WrongPasswordReachesTheHostAndTheModuleStaysUsable) {
    LoadedLibrary lib;
    EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, text("\n", "QUALIDADE", "wrong").c_str()), 0);
    EXPECT_NE(std::string(lib.LastError()).find("ORA-01017"), std::string::npos) << lib.LastError();
    EXPECT_EQ(lib.DBSyncXE(nullptr, nullptr, text("\n").c_str()), 0) << lib.LastError();
    // A second call with other values reconnects with them.
    EXPECT_EQ(lib.DBSyncXE(nullptr, nullptr, text("\n", "AUDITOR", "a=b c==d").c_str()), 0)
        << lib.LastError();
    EXPECT_EQ(lib.SetEmpresa(1), 0) << lib.LastError();
    EXPECT_EQ(lib.LibExit(), 0);
}

// The login succeeds and only the role step fails, so a nonzero status from DBSyncXE does not mean
// that there is no session.
TEST_F(Exports, WrongRolePasswordLeavesTheConnectionOpen) {
    RolePasswordEnv wrong("wrong-role");
    LoadedLibrary lib;
    EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, text("\n").c_str()), 0);
    EXPECT_NE(std::string(lib.LastError()).find("ORA-01979"), std::string::npos) << lib.LastError();
    // The session is open: a company can still be set on it.
    EXPECT_EQ(lib.SetEmpresa(1), 0) << lib.LastError();
    EXPECT_EQ(lib.LibExit(), 0);
}

// LibExit is accepted without a connection and is final: a later connect fails with a message that
// names LibExit.
TEST_F(Exports, ExportsBeforeConnectAndAfterLibExitFailCleanly) {
    LoadedLibrary lib;
    EXPECT_NE(lib.SetEmpresa(1), 0);
    EXPECT_NE(std::string(lib.LastError()), "");
    EXPECT_EQ(lib.LibExit(), 0);
    EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, text("\n").c_str()), 0);
    EXPECT_NE(std::string(lib.LastError()).find("LibExit"), std::string::npos);
    EXPECT_NE(lib.SetEmpresa(1), 0);
    EXPECT_EQ(lib.LibExit(), 0) << "a second LibExit changes nothing";
}

TEST_F(Exports, HostileConnectionTextNeverCrashes) {
    std::string binary;
    // Starts at 1 because a zero byte would end the C string early.
    for (int i = 1; i < 256; ++i)
        binary.push_back(static_cast<char>(i));
    std::string huge(1 << 20, 'x');
    // Overwrites the first 12 characters, the length of the name with its equals sign, leaving a
    // server name of 1,048,564 characters.
    huge.replace(0, 12, "SERVER NAME=");
    const std::string noLineEnds = "SERVER NAME=" + database_->path().toStdString() +
                                   " USER NAME=QUALIDADE PASSWORD=senha-demo";
    for (const std::string& t : {binary, huge, noLineEnds, std::string()}) {
        LoadedLibrary lib;
        EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, t.c_str()), 0);
        EXPECT_NE(std::string(lib.LastError()), "");
        EXPECT_EQ(lib.LibExit(), 0);
    }
    // A null pointer cannot be held in the string list above, so it gets its own call.
    LoadedLibrary lib;
    EXPECT_NE(lib.DBSyncXE(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(lib.LibExit(), 0);
}

TEST_F(Exports, RolePasswordNeverAppearsInAnyOutput) {
    const std::string secret = "Rec0gnisable-Role-Secret";
    r10::test::TempDir dir;
    const QString errPath = dir.file("stderr.txt");

    // Every failure also goes to stderr: capture it while the error paths run.
    fflush(stderr);
    const int savedErr = dup(STDERR_FILENO);
    FILE* capture = fopen(errPath.toLocal8Bit().constData(), "w");
    ASSERT_NE(capture, nullptr);
    // Redirects the descriptor itself, so the library's output is caught whichever way it writes
    // to stderr.
    dup2(fileno(capture), STDERR_FILENO);

    std::string texts;
    {
        RolePasswordEnv role(QByteArray::fromStdString(secret));
        LoadedLibrary lib;
        lib.DBSyncXE(nullptr, nullptr, text("\n").c_str()); // wrong role password
        texts += lib.LastError();
        lib.DBSyncXE(nullptr, nullptr, text("\n", "QUALIDADE", "wrong").c_str());
        texts += lib.LastError();
        lib.DBSyncXE(nullptr, nullptr, "SERVER NAME=/nonexistent/x.db");
        texts += lib.LastError();
        lib.LibExit();
    }
    {
        // The value still begins with the secret, so the same search finds it here too.
        RolePasswordEnv role(QByteArray::fromStdString(secret + "\"quoted"));
        LoadedLibrary lib;
        lib.DBSyncXE(nullptr, nullptr, text("\n").c_str()); // refused before it is sent
        texts += lib.LastError();
        lib.LibExit();
    }

    // Flushed while the descriptor still points to the file; after the switch back, buffered text
    // would miss the capture.
    fflush(stderr);
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    fclose(capture);

    QFile err(errPath);
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QByteArray written = err.readAll();
    // Without this check an empty capture would pass the search below and prove nothing.
    EXPECT_FALSE(written.isEmpty()) << "the failures should have been written to stderr";
    EXPECT_EQ(written.indexOf(QByteArray::fromStdString(secret)), -1) << written.toStdString();
    EXPECT_EQ(texts.find(secret), std::string::npos) << texts;
}
