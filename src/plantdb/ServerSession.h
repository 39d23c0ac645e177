#pragma once

// The embedded stand-in for the plant's database server.
//
// A plant database is one SQLite file. A ServerSession is one logged-on session on it: its own
// sqlite3 connection, its own session state (working company, regional parameters, enabled
// roles) and its own private scratch table CLAUSULA_IN. Module code never calls this directly:
// only the embedded driver of the `db` layer does, the way a database client library talks to
// its server. Everything else reaches the server through SQL.
//
// Conventions of the SQL the session understands (what the embedded driver translates the
// module's server-dialect statements into):
//  - Tables are named without their schema: KAVRO_PEC.REGISTRO_ABATE is REGISTRO_ABATE. Column
//    types are declared as the plant's server declares them: NUMBER(p,s), NUMBER, DATE,
//    VARCHAR2(n), BLOB.
//  - DATE values are stored as REAL: days since 30/12/1899, the time of day as the fraction,
//    rounded to the second. A date without time is a whole number.
//  - Server functions and package routines are SQL functions named by their dotted path with
//    the dots replaced by underscores, in upper case: KAVRO.PKG_KAVRO.GET_EMPRESA is
//    KAVRO_PKG_KAVRO_GET_EMPRESA(), KAVRO.HORAS(x) is KAVRO_HORAS(x); procedures are functions
//    returning NULL, called with SELECT.
//  - The server's built-ins that SQLite lacks or does differently are ORA_* functions (see
//    ServerFunctions.h); UPPER and LOWER are replaced by versions that know accented letters;
//    LIKE is case-sensitive; the table DUAL has one row.
//  - CLAUSULA_IN is a TEMP table of the session: rows written on one session are never seen by
//    another.
//  - Until the role KAVRO_USER is enabled with its password (ORA_SET_ROLE), the plant tables
//    cannot be read. The role grants reading the plant tables and writing CLAUSULA_IN, nothing
//    more (Privileges.h).
//  - Every value, statement text and statement's work is limited (ResourceLimits.h).
//
// How the gate answers: a statement that touches a plant table without the role fails when it
// is prepared, with SQLite's SQLITE_AUTH ("not authorized" / "access to T.C is prohibited"),
// which the driver reports as "ORA-01031: insufficient privileges"; the server functions that
// read plant tables raise that text themselves. DUAL, ORA_SCHEMAS, SQLite's catalogue and the
// catalogue pragmas stay readable without the role (the driver learns the schema before the
// session set-up). The server's own tables (ORA_USERS, ORA_ROLES, ORA_SETTINGS) are never
// accessible through a session, and writes of plant tables, schema changes (TEMP ones too),
// ATTACH and pragmas that change settings are refused the same way.
//
// Errors are thrown as ServerError with a server-style message ("ORA-nnnnn: text").

#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace r10::plantdb {

class ServerError : public std::runtime_error {
public:
    ServerError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // The server's error number (1017 for ORA-01017), 0 when it has none.
    int code() const { return code_; }

private:
    int code_;
};

class ServerSession {
public:
    // Logs on to the plant database in `path` (UTF-8). Never creates a file: a missing file, a
    // file that is no plant database, a wrong user name or password all throw ServerError and
    // leave nothing open. The file's structure is checked first (StructureCheck.h): a damaged
    // file, one held by another writer or one that cannot be read throws the server's error for
    // it (EngineFailure.h).
    static std::unique_ptr<ServerSession> logon(const std::string& path, const std::string& user,
                                                const std::string& password);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // The session's connection, with every server function registered on it. Owned by the
    // session; valid until the session is destroyed.
    sqlite3* handle() const;

    // The logged-on user name as the server spells it (upper case).
    const std::string& user() const;

    struct State;

private:
    explicit ServerSession(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace r10::plantdb
