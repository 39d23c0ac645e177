#pragma once

// The driver for a plant database reached through the workstation's ODBC driver manager
// (unixODBC, the Windows ODBC Driver Manager): SERVER NAME odbc:DSN or odbc:DRIVER={...};...
// (ConnectionText.h). The module's user and password go to the driver manager with the
// connection string, which is never logged or shown; each statement commits on its own
// (autocommit).
//
// The dialect follows the server (SQL_DBMS_NAME): the plant's own server gets each statement as
// the module wrote it, only its markers rewritten as '?' (oracle/OracleEmitter.h); a PostgreSQL
// server set up by the plant server kit gets it translated by the PostgreSQL emitter (with '?'
// markers), after the kit's logon routine and a read of the catalog, as the libpq driver does.
// Values are always bound and typed (BoundParameters.h); result columns are typed from
// SQLDescribeCol (ResultColumns.h); failures become the module's messages with the server's
// code kept (Diagnostics.h); a lost connection is ORA-03113 and the Connection logs on again,
// with its session set-up, at the next request.

#include "db/Driver.h"

namespace r10::db::odbc {

class OdbcDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override;
};

} // namespace r10::db::odbc
