#include "plantdb/Privileges.h"

#include "plantdb/Schema.h"
#include "plantdb/SessionState.h"

#include <sqlite3.h>

#include <cstring>

namespace r10::plantdb {
namespace {

bool isTempDatabase(const char* database) {
    return database != nullptr && std::strcmp(database, "temp") == 0;
}

int readPrivilege(const ServerSession::State& state, const char* table, const char* database) {
    // The session's own objects hold only what the session wrote.
    if (isTempDatabase(database) || table == nullptr)
        return SQLITE_OK;
    switch (tableAccess(table)) {
    case TableAccess::Public:
        return SQLITE_OK;
    case TableAccess::Private:
        return SQLITE_DENY;
    case TableAccess::Plant:
        break;
    }
    return state.hasPlantRole() ? SQLITE_OK : SQLITE_DENY;
}

int writePrivilege(const ServerSession::State& state, int action, const char* table,
                   const char* database) {
    // Reading the catalogue joined with a pragma function makes the engine ask for UPDATE of
    // sqlite_master; the engine itself never lets a statement change that table.
    if (action == SQLITE_UPDATE && table != nullptr && sqlite3_stricmp(table, "sqlite_master") == 0)
        return SQLITE_OK;
    const bool clausulaIn = isTempDatabase(database) && table != nullptr &&
                            sqlite3_stricmp(table, kClausulaInTable.data()) == 0;
    return clausulaIn && state.hasPlantRole() ? SQLITE_OK : SQLITE_DENY;
}

int pragmaPrivilege(const char* pragma) {
    // Reading the catalogue is allowed; changing the database's settings is not.
    static constexpr const char* readOnly[] = {"table_info",       "table_xinfo",  "table_list",
                                               "index_list",       "index_info",   "index_xinfo",
                                               "foreign_key_list", "database_list"};
    for (const char* name : readOnly)
        if (pragma != nullptr && sqlite3_stricmp(pragma, name) == 0)
            return SQLITE_OK;
    return SQLITE_DENY;
}

} // namespace

int tablePrivilege(const ServerSession::State& state, int action, const char* first,
                   const char* database) {
    switch (action) {
    case SQLITE_READ:
        return readPrivilege(state, first, database);
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return writePrivilege(state, action, first, database);
    case SQLITE_PRAGMA:
        return pragmaPrivilege(first);
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_FUNCTION:
        return SQLITE_OK;
    default:
        // Every schema change (also of TEMP objects), ATTACH and DETACH, ANALYZE, REINDEX and
        // whatever a later engine adds.
        return SQLITE_DENY;
    }
}

} // namespace r10::plantdb
