#pragma once

// The owner's side of a plant database file: creating it, managing its users, role password,
// company permissions and server clock, and loading data (the demo generator, test fixtures).
// Module code never uses this; it logs on with ServerSession.

#include "plantdb/Sqlite.h"

#include <string>
#include <string_view>

namespace r10::plantdb {

struct Credentials {
    std::string user;         // stored in upper case, as the server spells user names
    std::string password;     // stored only as a salted hash
    std::string rolePassword; // password of the role KAVRO_USER, stored only as a salted hash
};

class PlantDatabase {
public:
    // Creates a new plant database in `path` (UTF-8) with the schema, the user and the role; the
    // file keeps a checksum in every page (PageChecksumVfs.h). Throws ServerError when the file
    // already exists or cannot be created.
    static PlantDatabase create(const std::string& path, const Credentials& credentials);
    // Opens an existing plant database as its owner: no role gate, no session functions.
    // Throws ServerError for a missing file or one that is no plant database.
    static PlantDatabase open(const std::string& path);

    sqlite3* handle() const { return db_.get(); }
    void execute(std::string_view sql) const;

    // Adds a user, or gives an existing one a new password.
    void setUser(std::string_view user, std::string_view password) const;
    void setRolePassword(std::string_view role, std::string_view password) const;
    // Lets `user` work with `company` (KAVRO.PERMISSAO_EMPRESA answers 1).
    void grantCompany(std::string_view user, double company) const;
    // Puts the server clock `seconds` away from the machine's clock (SYSDATE = local time +
    // offset); sessions see the change at their next SYSDATE.
    void setClockOffset(double seconds) const;

private:
    explicit PlantDatabase(SqliteHandle db) : db_(std::move(db)) {}
    SqliteHandle db_;
};

} // namespace r10::plantdb
