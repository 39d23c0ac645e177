#pragma once

// What a session may do, as the server grants it. A session alone may read the catalogue (DUAL,
// ORA_SCHEMAS, SQLite's catalogue, the catalogue pragmas) and its own TEMP objects. The role
// KAVRO_USER adds exactly what the module needs: reading the plant tables and writing the
// session's CLAUSULA_IN. Nothing else is granted to anybody: no writes of plant tables, no access
// to the server's own tables (ORA_USERS, ORA_ROLES, ORA_SETTINGS), no schema objects (not even
// TEMP ones), no ATTACH, no pragma that changes a setting.

#include "plantdb/ServerSession.h"

namespace r10::plantdb {

// The authorizer's answer (SQLITE_OK or SQLITE_DENY) for an action on tables, schema objects,
// pragmas or transactions, with the authorizer's arguments. A denial makes the statement's
// prepare fail with SQLITE_AUTH, which the driver reports as "ORA-01031: insufficient
// privileges". Function calls are not decided here.
int tablePrivilege(const ServerSession::State& state, int action, const char* first,
                   const char* database);

} // namespace r10::plantdb
