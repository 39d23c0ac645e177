#pragma once

// The tables of a plant database and the objects every session gets.
//
// Plant tables are named without their schema and declare the server's column types
// (NUMBER(p,s), NUMBER, DATE, VARCHAR2(n), BLOB), so the client's type-mapping rules apply:
// NUMBER(4,0) arrives as a 16-bit integer, NUMBER(1) as an 8-bit one, ids NUMBER(10) and
// NUMBER(p,s) with a scale as doubles, DATE as a date-time.
//
// Besides the plant tables the file holds the server's own tables: ORA_USERS and ORA_ROLES
// (salted hashes, never readable through a session), ORA_SETTINGS (the server-clock offset and
// the marker that makes a file a plant database), ORA_SCHEMAS (the schema names, readable by
// everyone, as the server's catalogue is) and DUAL (one row).

#include <string_view>

struct sqlite3;

namespace r10::plantdb {

inline constexpr std::string_view kRoleName = "KAVRO_USER";
inline constexpr std::string_view kClausulaInTable = "CLAUSULA_IN";
inline constexpr std::string_view kSettingMarker = "PLANT_DATABASE";
inline constexpr std::string_view kSettingClockOffset = "CLOCK_OFFSET_SECONDS";

// Creates every table and index of an empty plant database, with DUAL, the schema names and the
// plant marker. Runs inside the caller's transaction if there is one.
void createSchema(sqlite3* db);

// The session's private objects: the TEMP table CLAUSULA_IN(CHAVE NUMBER, NUMERO NUMBER,
// DATA DATE, CARACTER VARCHAR2(100)) with an index on CHAVE. It lives in the connection's temp
// schema, so it is listed in sqlite_temp_master (not sqlite_master) and no other connection sees
// its rows.
void createSessionObjects(sqlite3* db);

// Access classes of the tables of the main schema, for the session's authorizer.
enum class TableAccess {
    Public,  // DUAL, ORA_SCHEMAS, the SQLite catalogue: readable without the role
    Private, // the server's own tables: never accessible through a session
    Plant    // everything else: only with the role KAVRO_USER enabled
};
TableAccess tableAccess(std::string_view table);

} // namespace r10::plantdb
