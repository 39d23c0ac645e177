/*
 * Connects a DataModule to a demo database and checks what the session set-up leaves behind: the
 * working company, the enabled role, the regional parameters, the server's clock and the company's
 * logo. Tests of a set-up that works use ConnectedLibrary, which also supplies the right role
 * password. The failing ones build a DataModule themselves and set R10_ROLE_PASSWORD first, since
 * the set-up reads it while connecting. The suite shares one database, so a test that changes it
 * has to undo the change.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "plantdb/PlantDatabase.h"
#include "session/FormatSettings.h"
#include "session/SharedRoutines.h"
#include "support/DemoSession.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace r10;
using r10::test::ConnectedLibrary;
using r10::test::DemoDatabase;

namespace {

// Gives the first column of the first row, or null when there are no rows.
db::Value scalar(db::Connection& connection, const QString& sql) {
    db::Query query(connection, {sql});
    const db::ResultSet result = query.open();
    if (result.rows.empty())
        return db::Value::null();
    return result.rows.front().front();
}

double workingCompany(db::Connection& connection) {
    const db::Value v = scalar(connection, "SELECT KAVRO.PKG_KAVRO.GET_EMPRESA FROM DUAL");
    // The -1 keeps a session without a company apart from company 0, which empty or unreadable
    // text gives.
    return v.isMissing() ? -1 : v.toDouble();
}

class SessionSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new DemoDatabase(10); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    static DemoDatabase* database_;
};
DemoDatabase* SessionSetup::database_ = nullptr;

} // namespace

TEST_F(SessionSetup, DefaultCompanyBecomesTheWorkingCompanyAtEveryConnect) {
    struct Case {
        const char* text;
        double company;
    };
    // Blanks around the number are ignored and the comma is the decimal sign, so "12,5" is 12.5.
    const Case cases[] = {{"12", 12}, {"", 0}, {"abc", 0}, {" 2 ", 2}, {"12,5", 12.5}};
    for (const Case& c : cases) {
        ConnectedLibrary connected(*database_, QString::fromUtf8(c.text));
        EXPECT_EQ(workingCompany(connected.connection()), c.company) << c.text;
        // A reconnection runs the set-up again.
        connected.connection().close();
        // The query opens the closed connection again by itself.
        EXPECT_EQ(workingCompany(connected.connection()), c.company) << "after reconnect";
    }
}

TEST_F(SessionSetup, RolesAndRegionalParametersAreInPlace) {
    ConnectedLibrary connected(*database_);
    // Plant tables are readable only with the role enabled.
    EXPECT_NO_THROW(scalar(connected.connection(), "SELECT COUNT(*) FROM KAVRO_MAT.CAMARA"));
    // The regional parameters write decimals with a comma.
    EXPECT_EQ(
        scalar(connected.connection(), "SELECT TO_CHAR(5.4, 'FM990D00') FROM DUAL").toString(),
        "5,40");
}

TEST_F(SessionSetup, WrongRolePasswordLeavesTheConnectionOpenWithoutCompany) {
    r10::test::RolePasswordEnv wrongRole("not-the-role-password");
    session::DataModule library(db::createDriver(), db::createDriver());
    try {
        session::connectWith(library, database_->values("1"));
        FAIL() << "the connect should fail";
    } catch (const db::DbError& e) {
        EXPECT_NE(e.message().indexOf("ORA-01979"), -1) << e.message().toStdString();
        EXPECT_EQ(e.message().indexOf("not-the-role-password"), -1);
    }
    // The login has succeeded by then; it is enabling the role that fails, so the company is not
    // set and the plant tables stay unreadable.
    EXPECT_TRUE(library.mainConnection().isOpen());
    EXPECT_NE(workingCompany(library.mainConnection()), 1);
    EXPECT_THROW(scalar(library.mainConnection(), "SELECT COUNT(*) FROM KAVRO_MAT.CAMARA"),
                 db::DbError);
}

TEST_F(SessionSetup, MissingRolePasswordSettingStopsTheSetUp) {
    r10::test::RolePasswordEnv none("");
    session::DataModule library(db::createDriver(), db::createDriver());
    EXPECT_THROW(session::connectWith(library, database_->values("1")), std::exception);
    EXPECT_TRUE(library.mainConnection().isOpen());
}

TEST_F(SessionSetup, ServerClockComesFromTheServer) {
    ConnectedLibrary connected(*database_);
    const double local = db::daysFromDateTime(QDateTime::currentDateTime());
    // Times are counted in days, so 5.0 / 86400 allows five seconds between the two clocks.
    EXPECT_NEAR(session::serverDateTime(), local, 5.0 / 86400);

    // The offset is in seconds: 5 * 3600 is five hours, or 5 / 24 of a day in the difference
    // below.
    plantdb::PlantDatabase::open(database_->path().toStdString()).setClockOffset(5 * 3600);
    const double shifted = session::serverDateTime();
    // Set back before the check, so the other tests on this database see the true time.
    plantdb::PlantDatabase::open(database_->path().toStdString()).setClockOffset(0);
    EXPECT_NEAR(shifted - local, 5.0 / 24, 10.0 / 86400);
}

// A company without a logo prints without one; a database that fails to answer is no missing
// logo: the error reaches the report, which stops instead of printing from a broken session.
TEST_F(SessionSetup, LogoOfTheWorkingCompanyNothingOrTheDatabaseError) {
    {
        ConnectedLibrary withLogo(*database_, "1");
        const auto logo = session::companyLogo();
        ASSERT_TRUE(logo.has_value());
        EXPECT_FALSE(logo->isNull());
    }
    {
        ConnectedLibrary withoutLogo(*database_, "2");
        EXPECT_FALSE(session::companyLogo().has_value());
        withoutLogo.connection().close();
        // The path is changed while the connection is closed, so the logo query has to reconnect
        // and fails there.
        withoutLogo.connection().setDatabase("/nonexistent/plant.db");
        EXPECT_THROW(session::companyLogo(), db::DbError) << "a failure is no missing logo";
    }
}
