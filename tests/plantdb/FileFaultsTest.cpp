// Logging on to a plant file that is damaged, cut short, unreadable or held by another writer:
// each is refused with the server's own error, and nothing is read from a damaged file.

#include "plantdb/PageChecksumVfs.h"
#include "plantdb/PlantTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace r10::plantdb::test {
namespace {

struct LogonAnswer {
    int code = 0;
    std::string message;
};

LogonAnswer logonAnswer(const std::string& path) {
    try {
        ServerSession::logon(path, kTestCredentials.user, kTestCredentials.password);
    } catch (const ServerError& error) {
        return {error.code(), error.what()};
    }
    return {};
}

// A plant file whose table MOTIVO_DESCLASSIFICACAO fills one page with rows.
class DamagedPlantFile : public ::testing::Test {
protected:
    DamagedPlantFile() {
        const PlantDatabase owner = plant.open();
        owner.execute("BEGIN");
        for (int code = 1; code <= 60; ++code)
            owner.execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (" + std::to_string(code) +
                          ", 'motivo numero " + std::to_string(code) + "', 1)");
        owner.execute("COMMIT");
        pageSize = std::stoi(*scalar(owner.handle(), "PRAGMA page_size"));
        tablePage = std::stoi(
            *scalar(owner.handle(),
                    "SELECT rootpage FROM sqlite_master WHERE name = 'MOTIVO_DESCLASSIFICACAO'"));
    }

    // Flips the bits of `mask` in the byte at `offset` of the table's page.
    void flipInTablePage(int offset, char mask) {
        QFile file(QString::fromStdString(plant.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 at = qint64(tablePage - 1) * pageSize + offset;
        ASSERT_TRUE(file.seek(at));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        ASSERT_TRUE(file.seek(at));
        ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ mask)));
    }

    PlantFile plant;
    int pageSize = 0;
    int tablePage = 0;
};

struct Damage {
    const char* name;
    int offset; // in the table's page; from its end when negative
    char mask;
};

class DamagedFile : public DamagedPlantFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsRefusedWithTheBlockCorruptionErrorNamingThePage) {
    // A logon before the damage: the file's state that passed the check is remembered, and the
    // damage must still be seen.
    ASSERT_EQ(logonAnswer(plant.path()).code, 0);
    const Damage& damage = GetParam();
    flipInTablePage(damage.offset >= 0 ? damage.offset : pageSize + damage.offset, damage.mask);
    const LogonAnswer answer = logonAnswer(plant.path());
    EXPECT_EQ(answer.code, 1578) << answer.message;
    EXPECT_NE(answer.message.find("ORA-01578"), std::string::npos) << answer.message;
    EXPECT_NE(answer.message.find("(file # 1, block # " + std::to_string(tablePage) + ")"),
              std::string::npos)
        << answer.message;
    EXPECT_NE(answer.message.find("restore it from a backup"), std::string::npos);
}

// The first four break the page's structure; the others leave a well-formed page whose last
// record's text or whose checksum changed.
INSTANTIATE_TEST_SUITE_P(
    PlantFile, DamagedFile,
    ::testing::Values(Damage{"PageType", 0, '\x08'}, Damage{"CellCount", 4, '\x04'},
                      Damage{"FirstCellPointer", 8, '\x01'}, Damage{"ContentStart", 5, '\x10'},
                      Damage{"TextOfARecord", -10, '\x01'}, Damage{"Checksum", -3, '\x40'}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A file cut short: inside the table's page, by one byte, by one whole page. SQLite would read
// the missing bytes as zeros and the missing page as empty.
TEST_F(DamagedPlantFile, AFileCutShortIsRefused) {
    const qint64 size = QFileInfo(QString::fromStdString(plant.path())).size();
    const struct {
        const char* name;
        qint64 size;
    } cuts[] = {
        {"inside the table's page", qint64(tablePage - 1) * pageSize + pageSize / 2},
        {"by one byte", size - 1},
        {"by one page", size - pageSize},
    };
    const QByteArray whole = [&] {
        QFile file(QString::fromStdString(plant.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_EQ(whole.size(), size);
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        {
            QFile file(QString::fromStdString(plant.path()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(whole.left(cut.size)), cut.size);
        }
        const LogonAnswer answer = logonAnswer(plant.path());
        EXPECT_EQ(answer.code, 1578) << answer.message;
        EXPECT_NE(answer.message.find("the database file is cut short"), std::string::npos)
            << answer.message;
    }
}

TEST_F(DamagedPlantFile, OwnersWritesKeepTheFileUsable) {
    ASSERT_EQ(logonAnswer(plant.path()).code, 0);
    plant.open().execute("DELETE FROM MOTIVO_DESCLASSIFICACAO WHERE CODIGO > 30");
    EXPECT_EQ(logonAnswer(plant.path()).code, 0);
    auto session = plant.moduleSession();
    EXPECT_EQ(scalar(session->handle(), "SELECT COUNT(*) FROM MOTIVO_DESCLASSIFICACAO"), "30");
}

#ifndef _WIN32
// Runs `check` as a user without rights on the file: the user "nobody" in a child process when
// the tests run as root (root reads every file), else the test's own user. True when `check`
// returned true.
bool asUserWithoutAccess(const std::function<bool()>& check) {
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

#endif

TEST(PlantFileAccess, UnreadableFileSaysItCannotBeRead) {
#ifdef _WIN32
    GTEST_SKIP() << "takes the read right away with POSIX modes and a second user";
#else
    PlantFile plant;
    const std::string folder = QFileInfo(QString::fromStdString(plant.path())).path().toStdString();
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(plant.path().c_str(), 0), 0);
    EXPECT_TRUE(asUserWithoutAccess([&plant] {
        const LogonAnswer answer = logonAnswer(plant.path());
        return answer.code == 27041 && answer.message.find("cannot be read") != std::string::npos;
    }));
    ASSERT_EQ(chmod(plant.path().c_str(), 0600), 0);
    EXPECT_EQ(logonAnswer(plant.path()).code, 0);
#endif
}

// A file made to hang or to run something at logon: the tables the logon reads replaced by
// views that never end. The logon's limits and guard are in place before its first statement,
// so each logon is refused, and soon (a hang would run into the test's time limit).
TEST(PlantFileAccess, AFileMadeToHangTheLogonIsRefused) {
    const char* const endless =
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT ";
    const struct {
        const char* table;
        std::string view;
    } cases[] = {
        {"ORA_SETTINGS", std::string("CREATE VIEW ORA_SETTINGS AS ") + endless +
                             "'PLANT_DATABASE' AS NAME, n AS VALUE FROM r"},
        {"ORA_USERS", std::string("CREATE VIEW ORA_USERS AS ") + endless +
                          "'QUALIDADE' AS NAME, x'00' AS SALT, x'00' AS HASH, n AS ITERATIONS "
                          "FROM r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        PlantFile plant;
        sqlite3* raw = nullptr;
        // Through the checksum layer, as the file's owner writes: the pages stay valid, and the
        // logon meets the views themselves.
        ASSERT_EQ(
            sqlite3_open_v2(plant.path().c_str(), &raw, SQLITE_OPEN_READWRITE, pageChecksumVfs()),
            SQLITE_OK);
        const std::string replace = std::string("PRAGMA writable_schema = OFF; ALTER TABLE ") +
                                    c.table + " RENAME TO " + c.table + "_OLD; " + c.view + ";";
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, replace.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << message;
        const LogonAnswer answer = logonAnswer(plant.path());
        EXPECT_NE(answer.code, 0) << "a logon on a hostile file went through";
    }
}

TEST(PlantFileAccess, FileHeldByAnotherWriterSaysTheDatabaseIsBusy) {
    PlantFile plant;
    const PlantDatabase other = plant.open();
    other.execute("BEGIN EXCLUSIVE");
    const LogonAnswer answer = logonAnswer(plant.path());
    EXPECT_EQ(answer.code, 54) << answer.message;
    EXPECT_NE(answer.message.find("the database is busy"), std::string::npos) << answer.message;
    other.execute("COMMIT");
    EXPECT_EQ(logonAnswer(plant.path()).code, 0);
}

// SQLite gives a journal and a write-ahead log the permissions of their database file, so a
// file made for its owner only stays that way whatever the process's umask.
TEST(PlantFileAccess, JournalFilesKeepTheOwnerOnlyPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX modes and umask; a Windows file's access list is its folder's";
#else
    PlantFile plant;
    ASSERT_EQ(chmod(plant.path().c_str(), 0600), 0);
    const mode_t savedMask = umask(0);
    auto modeOf = [](const std::string& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    };
    {
        const PlantDatabase owner = plant.open();
        owner.execute("BEGIN; INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (1, 'a', 1);");
        EXPECT_EQ(modeOf(plant.path() + "-journal"), 0600);
        owner.execute("COMMIT; PRAGMA journal_mode = WAL;");
    }
    {
        auto session = plant.moduleSession();
        exec(session->handle(), "INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)");
        EXPECT_EQ(scalar(session->handle(), "SELECT COUNT(*) FROM MOTIVO_DESCLASSIFICACAO"), "1");
        EXPECT_EQ(modeOf(plant.path() + "-wal"), 0600);
        EXPECT_EQ(modeOf(plant.path() + "-shm"), 0600);
    }
    umask(savedMask);
    EXPECT_EQ(modeOf(plant.path()), 0600);
#endif
}

} // namespace
} // namespace r10::plantdb::test
