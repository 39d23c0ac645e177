#pragma once

// The one place where a SERVER NAME picks its driver:
//   postgresql://... or postgres://...   a PostgreSQL server through libpq (a connection URI,
//                                        e.g. postgresql:///plant?host=/run/plant), the
//                                        module's statements translated for it (builds with
//                                        R10_WITH_PLANT_SERVER);
//   odbc:DSN or odbc:DRIVER={...};...    the ODBC driver manager's data source (builds with
//                                        R10_WITH_ODBC): the plant's own server or PostgreSQL;
//   anything else (a path, sqlite:path)  the embedded plant database file.
// The library, r10 and the tests all connect through it.

#include "db/Driver.h"

#include <memory>

namespace r10::db {

// A driver that chooses, at each logon, by the database name it is given.
std::unique_ptr<Driver> createDriver();

} // namespace r10::db
