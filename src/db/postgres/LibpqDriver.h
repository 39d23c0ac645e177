#pragma once

// The driver for a plant database on a PostgreSQL server, through libpq.
//
// The database name is a libpq connection URI (postgresql://... or postgres://..., e.g.
// postgresql:///plant?host=/run/plant); the user name is the server's (upper case, as the plant
// server kit creates its login users) and logs on with its password (SCRAM on the kit's
// servers). At logon the session gets its private objects from the kit (KAVRO_SERVER.LOGON:
// the temporary CLAUSULA_IN). Statements arrive in PostgreSQL's dialect with the module's named
// markers (:NAME); each is sent alone with its values bound and typed (BoundStatement.h),
// never written into the text, and committed on its own. Result columns are typed from the
// column's type and modifier (ColumnTypes.h) so the type-mapping rules apply as they do to the
// plant's server. Errors become the module's messages (ServerErrors.h); a lost connection is
// ORA-03113 and the Connection logs on again, with its session set-up, at the next request.

#include "db/Driver.h"

#include <memory>

namespace r10::db::postgres {

class LibpqDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override;
};

// True for a database name this driver serves (a PostgreSQL connection URI).
bool isPostgresDatabase(const QString& database);

} // namespace r10::db::postgres
