/*
 * Supplies one Driver that forwards each logon to a concrete driver picked from the database name,
 * so a single instance can serve different servers in turn.
 */
#include "db/DriverChoice.h"

#include "db/sqlite/EmbeddedDriver.h"
#if R10_WITH_PLANT_SERVER
#include "db/postgres/LibpqDriver.h"
#endif
#if R10_WITH_ODBC
#include "db/odbc/ConnectionText.h"
#include "db/odbc/OdbcDriver.h"
#endif

namespace r10::db {

namespace {

class ServerNameDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override {
        return driverFor(database).open(database, user, password);
    }

private:
    // The first match wins, and the embedded driver takes every name left over. Without the build
    // flags that includes postgresql: and odbc: names. The returned reference is to a member, so
    // it lives only as long as this object.
    Driver& driverFor([[maybe_unused]] const QString& database) {
#if R10_WITH_PLANT_SERVER
        if (postgres::isPostgresDatabase(database))
            return postgres_;
#endif
#if R10_WITH_ODBC
        if (odbc::isOdbcDatabase(database))
            return odbc_;
#endif
        return *embedded_;
    }

    std::unique_ptr<Driver> embedded_ = sqlite::createEmbeddedDriver();
#if R10_WITH_PLANT_SERVER
    postgres::LibpqDriver postgres_;
#endif
#if R10_WITH_ODBC
    odbc::OdbcDriver odbc_;
#endif
};

} // namespace

std::unique_ptr<Driver> createDriver() {
    return std::make_unique<ServerNameDriver>();
}

} // namespace r10::db
