#pragma once

// One logged-on session of the PostgreSQL driver (see LibpqDriver.h).

#include "db/Driver.h"
#include "db/oracle/Catalog.h"
#include "db/oracle/TranslationCache.h"
#include "db/postgres/PostgresEmitter.h"
#include "plantdb/postgres/Libpq.h"

#include <chrono>
#include <optional>

namespace r10::db::postgres {

class LibpqConnection : public DriverConnection {
public:
    // Without a catalog, statements arrive in PostgreSQL's dialect and only their named markers
    // are numbered.
    // A statement's answer is awaited for at most `answerLimit` (BoundedAnswer.h).
    LibpqConnection(plantdb::postgres::PgConnHandle conn, std::optional<oracle::Catalog> catalog,
                    std::chrono::milliseconds answerLimit);

    DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) override;
    bool isAlive() const override;

private:
    // The statement in PostgreSQL's dialect.
    PostgresStatement translation(const QString& sql);

    plantdb::postgres::PgConnHandle conn_;
    std::optional<oracle::Catalog> catalog_;
    oracle::TranslationCache<PostgresStatement> cache_;
    std::chrono::milliseconds answerLimit_;
};

} // namespace r10::db::postgres
