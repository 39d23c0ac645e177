#pragma once

// The owner's side of a plant database on a PostgreSQL server: installing the plant server kit
// (kit-server.sql, kit-tables.sql, kit-packages.sql beside this file), managing its login users,
// role password and server clock, and copying a plant day into it. Module code never uses this;
// it logs on through the db layer's PostgreSQL driver.
//
// Connects with a libpq connection URI (postgresql://...) as a superuser of the cluster (the
// owner that scripts/plant-server.sh prints). Login users are created with SCRAM verifiers
// computed here, so no plain password ever reaches the server or its log; the role password is
// stored as the same salted PBKDF2 hash the embedded server keeps. Throws ServerError.

#include "plantdb/PlantDatabase.h"
#include "plantdb/postgres/Libpq.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace r10::plantdb::postgres {

// True for a libpq connection URI (postgresql://... or postgres://...).
bool isServerUri(std::string_view text);

class ServerKit {
public:
    static ServerKit connect(const std::string& uri);

    PGconn* handle() const { return conn_.get(); }

    // Runs statements without parameters (several, separated by ';').
    void execute(std::string_view sql) const;
    // Runs one statement with text parameters ($1, $2, ...; nullopt is NULL); returns the rows.
    std::vector<std::vector<std::optional<std::string>>>
    query(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) const;

    // True when the database already holds the kit.
    bool hasPlantSchema() const;
    // Drops the kit's schemas with everything in them (the cluster-wide roles stay).
    void dropPlantSchema() const;
    // Within a transaction: makes every other transaction that changes the server's roles (a
    // load into another database of the same server) wait until this one ends. Roles belong to
    // the whole server, so two loads at once would both find a role missing and create it.
    void lockServerRoles() const;
    // Creates the kit's roles, schemas, tables and packages; the database must not hold them.
    void install() const;

    // Adds a login user (not a member of KAVRO_USER: only the role gate makes a session
    // KAVRO_USER), or gives an existing one a new password. Names are stored in upper case.
    void setUser(std::string_view user, std::string_view password) const;
    void setRolePassword(std::string_view role, std::string_view password) const;
    // Puts the server clock `seconds` away from the server machine's clock.
    void setClockOffset(double seconds) const;

    // Copies every plant table's rows from an embedded plant database into the kit's tables.
    void copyPlantTables(sqlite3* source) const;

private:
    explicit ServerKit(PgConnHandle conn) : conn_(std::move(conn)) {}
    PgConnHandle conn_;
};

} // namespace r10::plantdb::postgres
