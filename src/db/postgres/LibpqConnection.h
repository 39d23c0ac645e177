#pragma once

// One logged-on session of the PostgreSQL driver (see LibpqDriver.h).

#include "db/Driver.h"
#include "plantdb/postgres/Libpq.h"

namespace r10::db::postgres {

class LibpqConnection : public DriverConnection {
public:
    explicit LibpqConnection(plantdb::postgres::PgConnHandle conn);

    DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) override;
    bool isAlive() const override;

private:
    plantdb::postgres::PgConnHandle conn_;
};

} // namespace r10::db::postgres
