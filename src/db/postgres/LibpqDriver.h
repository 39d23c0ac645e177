#pragma once

// The driver for a plant database on a PostgreSQL server, through libpq.
//
// The database name is a libpq connection URI (postgresql://... or postgres://..., e.g.
// postgresql:///plant?host=/run/plant); the user name is the server's (upper case, as the plant
// server kit creates its login users) and logs on with its password (SCRAM on the kit's
// servers). At logon the session gets its private objects from the kit (KAVRO_SERVER.LOGON:
// the temporary CLAUSULA_IN) and the driver reads the catalog the translator needs. Statements
// arrive in the plant server's dialect and are translated (PostgresEmitter.h; cached by text
// unless they hold a secret); each is sent alone with its values bound and typed
// (BoundStatement.h), never written into the text, and committed on its own. Result columns are
// typed from the column's type and modifier (ColumnTypes.h) so the type-mapping rules apply as they
// do to the plant's server. Errors become the module's messages (ServerErrors.h); a lost connection
// is ORA-03113 and the Connection logs on again, with its session set-up, at the next request.

#include "db/Driver.h"

#include <memory>

namespace r10::db::postgres {

class LibpqDriver : public Driver {
public:
    // The dialect statements arrive in: the plant server's (the module's statements, translated)
    // or PostgreSQL's own with named markers (for checking the kit itself: its tables, packages
    // and role gate, with no translation in between).
    enum class Dialect { PlantServer, Postgres };

    explicit LibpqDriver(Dialect dialect = Dialect::PlantServer) : dialect_(dialect) {}

    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override;

private:
    Dialect dialect_;
};

// True for a database name this driver serves (a PostgreSQL connection URI).
bool isPostgresDatabase(const QString& database);

} // namespace r10::db::postgres
