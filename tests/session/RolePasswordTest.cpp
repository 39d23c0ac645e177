/*
 * Checks where readRolePassword finds the role's password and how setRoleStatement puts it into
 * SQL. The password comes from R10_ROLE_PASSWORD or, without that, from the file named by
 * R10_ROLE_PASSWORD_FILE. Both are state of the whole process, so the fixture clears them before
 * each test and puts them back after it. Errors and warnings may name the file but not show the
 * password.
 */
#include "session/RolePassword.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace r10::session;

namespace {

// Restores the two settings around each test.
class RolePasswordTest : public ::testing::Test {
protected:
    // Values are saved before they are cleared, so a password set in the developer's own
    // environment neither changes a result nor gets lost.
    void SetUp() override {
        savedDirect_ = qgetenv("R10_ROLE_PASSWORD");
        savedFile_ = qgetenv("R10_ROLE_PASSWORD_FILE");
        qunsetenv("R10_ROLE_PASSWORD");
        qunsetenv("R10_ROLE_PASSWORD_FILE");
    }
    void TearDown() override {
        restore("R10_ROLE_PASSWORD", savedDirect_);
        restore("R10_ROLE_PASSWORD_FILE", savedFile_);
    }
    static void restore(const char* name, const QByteArray& value) {
        // A null value means the variable did not exist; setting it to empty text would leave it
        // defined for the tests that follow.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedDirect_;
    QByteArray savedFile_;
};

} // namespace

TEST_F(RolePasswordTest, EnvironmentComesFirstThenFile) {
    r10::test::TempDir dir;
    QFile file(dir.file("role"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first line is the password, and its CR LF is not part of it.
    file.write("from-file\r\nsecond line\n");
    file.close();
    qputenv("R10_ROLE_PASSWORD_FILE", dir.file("role").toUtf8());
    EXPECT_EQ(readRolePassword(), "from-file");
    // The file setting is still in place here, so this shows which of the two wins.
    qputenv("R10_ROLE_PASSWORD", "from-env");
    EXPECT_EQ(readRolePassword(), "from-env");
}

TEST_F(RolePasswordTest, MissingSettingOrFileIsAClearError) {
    EXPECT_THROW(readRolePassword(), SettingError);
    qputenv("R10_ROLE_PASSWORD_FILE", "/nonexistent/role-password");
    try {
        readRolePassword();
        FAIL() << "expected a SettingError";
    } catch (const SettingError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/role-password"), std::string::npos);
    }
}

TEST_F(RolePasswordTest, PasswordTravelsAsQuotedIdentifier) {
    // Inside double quotes the apostrophe and the semicolon are plain characters, so the statement
    // does not end early.
    EXPECT_EQ(setRoleStatement("KAVRO_USER", "s3cr'et; DROP"),
              "SET ROLE KAVRO_USER IDENTIFIED BY \"s3cr'et; DROP\"");
    // An empty password, a double quote, which would close the identifier, a line break and a NUL
    // are refused.
    for (const QString& bad : {QString(), QStringLiteral("a\"b"), QStringLiteral("a\nb"),
                               QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")}) {
        try {
            setRoleStatement("KAVRO_USER", bad);
            FAIL() << "accepted an unsafe password";
        } catch (const SettingError& e) {
            // Empty text is found at position 0 of every message, so the search would fail for the
            // empty password.
            if (!bad.isEmpty()) {
                EXPECT_EQ(std::string(e.what()).find(bad.toStdString()), std::string::npos);
            }
        }
    }
}

#ifdef Q_OS_UNIX
// Like ssh with a private key: a password file that others may read still works, with one
// warning per file that names it and its permissions and never shows the password.
TEST_F(RolePasswordTest, FileOpenToOthersIsUsedWithOneWarning) {
    r10::test::TempDir dir;
    // Each case has a file of its own, since the warning is given once per file. A permission for
    // the group is enough to warn, even if it is only to write.
    const struct {
        const char* name;
        QFileDevice::Permissions permissions;
        bool warns;
    } cases[] = {
        {"owner-only", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false},
        {"owner-read-only", QFileDevice::ReadOwner, false},
        {"group-readable", QFileDevice::ReadOwner | QFileDevice::ReadGroup, true},
        {"world-readable",
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
             QFileDevice::ReadOther,
         true},
        {"group-writable", QFileDevice::ReadOwner | QFileDevice::WriteGroup, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("segredo-do-papel\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(c.permissions));
        qputenv("R10_ROLE_PASSWORD_FILE", path.toUtf8());

        testing::internal::CaptureStderr();
        EXPECT_EQ(readRolePassword(), "segredo-do-papel");
        // The second read returns the same password but must not warn again, which the count of 1
        // below checks.
        EXPECT_EQ(readRolePassword(), "segredo-do-papel");
        const QString warnings = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(warnings.count(path), c.warns ? 1 : 0) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains("segredo"));
        if (c.warns) {
            EXPECT_TRUE(warnings.contains("can be read by other users")) << warnings.toStdString();
        }
    }
}
#endif
