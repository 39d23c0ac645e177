#pragma once

// The PostgreSQL server of the plant_server CTest fixture, and a demo plant day loaded into a
// database of its own for one test program.
//
// R10_PLANT_SERVER_DIR names the fixture's folder; its file `uri` holds the superuser's
// connection URI. Without it the server tests fail under CI=true and skip elsewhere.

#include "db/Connection.h"
#include "plantdb/demo/DemoGenerator.h"
#include "support/TempDir.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace r10::postgres::test {

inline const plantdb::Credentials kServerCredentials{"inspetor", "senha-do-servidor",
                                                     "papel-do-servidor"};

// The superuser's URI of the fixture's server, or nullopt with `why` set.
std::optional<std::string> fixtureUri(std::string& why);
// The fixture's URI `uri` with another database of the same server.
std::string withDatabase(const std::string& uri, const std::string& database);

// Stops the test (GTEST_SKIP, or a failure under CI=true) when the fixture has no server.
#define R10_REQUIRE_PLANT_SERVER()                                                                 \
    do {                                                                                           \
        if (!::r10::postgres::test::DemoServer::available()) {                                     \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "no plant server under CI=true: "                                        \
                       << ::r10::postgres::test::DemoServer::unavailableReason();                  \
            GTEST_SKIP() << ::r10::postgres::test::DemoServer::unavailableReason();                \
        }                                                                                          \
    } while (false)

// One demo day (kServerCredentials, fixed seed, date and size) in a fresh database of the
// fixture's server, and the same day in an embedded file, for the whole test program.
class DemoServer {
public:
    static bool available();
    static std::string unavailableReason();
    static const DemoServer& get();

    // URI of the demo database as the superuser / without a user (for the module).
    const std::string& adminUri() const { return adminUri_; }
    const QString& moduleUri() const { return moduleUri_; }
    // The same database as an ODBC SERVER NAME: a psqlODBC connection string to the server's
    // socket folder (its communication log off).
    QString odbcName() const;
    // The folder of the server (its log is server.log there).
    const QString& serverDir() const { return serverDir_; }
    // The same day in an embedded plant database file.
    const std::string& embeddedPath() const { return embeddedPath_; }
    const plantdb::demo::DemoOptions& options() const { return options_; }

    // A module connection to the demo database with kServerCredentials; with `setUp`, the
    // after-connect hook enables the role and sets the regional parameters, as the module's
    // session set-up does.
    std::unique_ptr<db::Connection> connection(bool setUp = true) const;

private:
    DemoServer();
    std::string adminUri_;
    QString moduleUri_;
    QString serverDir_;
    std::string embeddedPath_;
    plantdb::demo::DemoOptions options_;
    r10::test::TempDir files_;
};

} // namespace r10::postgres::test
