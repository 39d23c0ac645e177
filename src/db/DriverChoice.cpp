#include "db/DriverChoice.h"

#include "db/postgres/LibpqDriver.h"
#include "db/sqlite/EmbeddedDriver.h"

namespace r10::db {

namespace {

class ServerNameDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override {
        Driver& chosen =
            postgres::isPostgresDatabase(database) ? static_cast<Driver&>(postgres_) : *embedded_;
        return chosen.open(database, user, password);
    }

private:
    std::unique_ptr<Driver> embedded_ = sqlite::createEmbeddedDriver();
    postgres::LibpqDriver postgres_;
};

} // namespace

std::unique_ptr<Driver> createDriver() {
    return std::make_unique<ServerNameDriver>();
}

} // namespace r10::db
