/*
 * Creates or opens a plant database file and writes its users, role passwords, company grants and
 * clock setting. Both ways in go through openFile, which puts the connection on the checksum
 * layer, and the object returned owns that connection. The setters are single statements that join
 * whatever transaction is open, which is how create commits the schema and the first passwords
 * together.
 */
#include "plantdb/PlantDatabase.h"

#include "plantdb/PageChecksumVfs.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"

#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

namespace r10::plantdb {
namespace {

SqliteHandle openFile(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, pageChecksumVfs());
    // SQLite usually hands back a connection even when opening fails, so the handle takes it
    // before the result is checked. internalError can then still use it.
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        throw internalError(raw);
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

std::string upperName(std::string_view name) {
    // Qt's upper-casing also covers letters outside ASCII, which SQLite's built-in upper() leaves
    // alone. Names must be written through this one function, or two spellings of a user would
    // become two keys.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .toUpper()
        .toStdString();
}

void storeHash(sqlite3* db, const char* table, std::string_view name, std::string_view password) {
    const PasswordHash hash = hashPassword(password);
    // A table name cannot be a bound parameter, so it is pasted into the SQL; callers must pass
    // fixed names, as the two setters do.
    Statement insert(db, std::string("INSERT OR REPLACE INTO ") + table +
                             " (NAME, SALT, HASH, ITERATIONS) VALUES (?, ?, ?, ?)");
    insert.bind(1, upperName(name))
        .bindBlob(2, hash.salt.constData(), static_cast<int>(hash.salt.size()))
        .bindBlob(3, hash.hash.constData(), static_cast<int>(hash.hash.size()))
        .bind(4, hash.iterations);
    insert.run();
}

} // namespace

PlantDatabase PlantDatabase::create(const std::string& path, const Credentials& credentials) {
    if (credentials.user.empty() || credentials.password.empty() ||
        credentials.rolePassword.empty())
        throw ServerError(0, "a plant database needs a user name, a password and a role password");
    if (QFileInfo::exists(QString::fromStdString(path)))
        throw ServerError(0, "the file " + path + " already exists");
    PlantDatabase database(openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    // This has to come before the schema: SQLite can set the bytes reserved in each page only
    // while the database is empty.
    keepPageChecksums(database.handle());
    // If a step before COMMIT throws, closing the connection rolls back the schema and the
    // accounts together.
    database.execute("BEGIN");
    createSchema(database.handle());
    database.setUser(credentials.user, credentials.password);
    database.setRolePassword(kRoleName, credentials.rolePassword);
    database.execute("COMMIT");
    return database;
}

PlantDatabase PlantDatabase::open(const std::string& path) {
    if (!QFileInfo(QString::fromStdString(path)).isFile())
        throw ServerError(12154, "ORA-12154: TNS:could not resolve the connect identifier "
                                 "specified");
    PlantDatabase database(openFile(path, SQLITE_OPEN_READWRITE));
    Statement marker(database.handle(), "SELECT 1 FROM ORA_SETTINGS WHERE NAME = 'PLANT_DATABASE'");
    if (!marker.step())
        throw ServerError(0, path + " is not a plant database");
    return database;
}

void PlantDatabase::execute(std::string_view sql) const {
    plantdb::execute(db_.get(), sql);
}

void PlantDatabase::setUser(std::string_view user, std::string_view password) const {
    storeHash(db_.get(), "ORA_USERS", user, password);
}

void PlantDatabase::setRolePassword(std::string_view role, std::string_view password) const {
    storeHash(db_.get(), "ORA_ROLES", role, password);
}

void PlantDatabase::grantCompany(std::string_view user, double company) const {
    Statement insert(
        db_.get(), "INSERT OR IGNORE INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)");
    insert.bind(1, upperName(user)).bind(2, company);
    insert.run();
}

void PlantDatabase::setClockOffset(double seconds) const {
    Statement update(db_.get(), "UPDATE ORA_SETTINGS SET VALUE = ? WHERE NAME = ?");
    // Stored as text with six decimals. The UPDATE adds no row, so it relies on the setting being
    // there already.
    update.bind(1, std::to_string(seconds)).bind(2, kSettingClockOffset);
    update.run();
}

} // namespace r10::plantdb
