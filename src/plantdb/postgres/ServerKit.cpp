/*
 * Runs the owner's work on a plant server over one libpq connection. Nearly all SQL passes through
 * execute, for scripts and statements that cannot take bound values, or query, for one statement
 * with parameters; both turn a refusal into a ServerError. No method opens a transaction itself,
 * so the caller groups the steps, as loadDemoDay does. The kit must be installed before role
 * passwords, the clock offset or table rows can be written.
 */
#include "plantdb/postgres/ServerKit.h"

#include "plantdb/PasswordHash.h"
#include "plantdb/ServerSession.h"
#include "plantdb/Sqlite.h"
#include "plantdb/postgres/KitSql.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace r10::plantdb::postgres {
namespace {

// Quoted because PostgreSQL folds unquoted names to lower case. A schema missing from this list
// would survive dropPlantSchema.
constexpr const char* kKitSchemas =
    R"("KAVRO_SERVER", "KAVRO", "KAVRO_PEC", "KAVRO_PCP", "KAVRO_MAT", "KAVRO_FIS", "KAVRO_VEN")";

// Returns the error for the caller to throw. The text is copied here, while the result and
// connection are still open.
ServerError failure(const PGconn* conn, const PGresult* result, const std::string& what) {
    return ServerError(0, what + ": " + errorText(conn, result));
}

// Goes through QString so that accented letters change too: "josé" becomes "JOSÉ", which a
// byte-by-byte conversion would miss.
std::string upperName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .toUpper()
        .toStdString();
}

// For bound parameters, which are not unescaped on the way: bytes 0A FF become \x0aff with a
// single backslash.
std::string hexBytes(const QByteArray& bytes) {
    return "\\x" + bytes.toHex().toStdString();
}

// A value of the embedded file as COPY's text format writes it.
std::string copyField(sqlite3_stmt* row, int column) {
    // Read before any other access, since SQLite leaves the type undefined once a value has been
    // converted.
    const int type = sqlite3_column_type(row, column);
    if (type == SQLITE_NULL)
        return "\\N";
    // Null for a column that is an expression rather than a table column.
    const char* declared = sqlite3_column_decltype(row, column);
    const std::string_view declaredType = declared ? declared : "";
    if (declaredType == "DATE") {
        // Days since 30/12/1899, the time of day as the fraction, to the second.
        const auto seconds = std::llround(sqlite3_column_double(row, column) * 86400.0);
        const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
        return origin.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    }
    if (type == SQLITE_BLOB) {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(row, column)),
                               sqlite3_column_bytes(row, column));
        // COPY strips one level of backslashes, so two are sent where hexBytes needs one.
        return "\\\\x" + bytes.toHex().toStdString();
    }
    if (type == SQLITE_INTEGER)
        return std::to_string(sqlite3_column_int64(row, column));
    // The shortest digits that read back as the same double, so 0.1 is sent as 0.1.
    if (type == SQLITE_FLOAT)
        return QString::number(sqlite3_column_double(row, column), 'g',
                               QLocale::FloatingPointShortest)
            .toStdString();
    std::string escaped;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // Tab and newline separate COPY's fields and rows, and a backslash starts an escape, so a raw
    // one would break the row apart. An empty text yields an empty field, which stays distinct
    // from the \N of NULL.
    for (const char* c = text; c && *c; ++c) {
        switch (*c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += *c;
        }
    }
    return escaped;
}

} // namespace

bool isServerUri(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

ServerKit ServerKit::connect(const std::string& uri) {
    // libpq returns a connection object even when connecting fails, and the reason is read from
    // it.
    PgConnHandle conn(PQconnectdb(uri.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        throw failure(conn.get(), nullptr, "cannot connect to the plant server");
    ServerKit kit(std::move(conn));
    // Keeps notices, such as those DROP ... CASCADE writes about dependent objects, off the
    // client.
    kit.execute("SET client_min_messages = warning");
    return kit;
}

// The view is copied because PQexec needs a terminating zero. With several statements the server
// stops at the first failure, and that failure is the result checked here.
void ServerKit::execute(std::string_view sql) const {
    const PgResultHandle result(PQexec(handle(), std::string(sql).c_str()));
    if (!succeeded(result.get()))
        throw failure(handle(), result.get(), "the plant server refused a statement");
}

std::vector<std::vector<std::optional<std::string>>>
ServerKit::query(const std::string& sql,
                 const std::vector<std::optional<std::string>>& parameters) const {
    // These pointers refer to the strings in `parameters`, which outlive the call.
    std::vector<const char*> values;
    for (const auto& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    // No parameter types are given, so the server infers them or follows casts in the SQL; the
    // final 0 asks for text results.
    const PgResultHandle result(PQexecParams(handle(), sql.c_str(), static_cast<int>(values.size()),
                                             nullptr, values.data(), nullptr, nullptr, 0));
    if (!succeeded(result.get()))
        throw failure(handle(), result.get(), "the plant server refused a statement");
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        auto& row = rows.emplace_back();
        // NULL is tested first because PQgetvalue returns an empty string for it too.
        for (int c = 0; c < PQnfields(result.get()); ++c)
            row.push_back(PQgetisnull(result.get(), r, c)
                              ? std::nullopt
                              : std::optional<std::string>(PQgetvalue(result.get(), r, c)));
    }
    return rows;
}

// One schema stands for the whole kit; the others are not looked at.
bool ServerKit::hasPlantSchema() const {
    return !query("SELECT 1 FROM pg_namespace WHERE nspname = 'KAVRO_SERVER'", {}).empty();
}

void ServerKit::dropPlantSchema() const {
    execute(std::string("DROP SCHEMA IF EXISTS ") + kKitSchemas + " CASCADE");
}

void ServerKit::lockServerRoles() const {
    // The role catalogue is shared by every database of the server, and so is a lock on it.
    // Logons only read it and are not held up.
    execute("LOCK TABLE pg_catalog.pg_authid IN SHARE ROW EXCLUSIVE MODE");
}

// A script that fails throws, so the ones after it do not run.
void ServerKit::install() const {
    execute(kKitServerSql);
    execute(kKitTablesSql);
    execute(kKitPackagesSql);
}

void ServerKit::setUser(std::string_view user, std::string_view password) const {
    const std::string name = upperName(user);
    const std::string plain(password);
    // The SCRAM verifier is computed here: the server never sees the password itself.
    std::unique_ptr<char, decltype(&PQfreemem)> verifier(
        PQencryptPasswordConn(handle(), plain.c_str(), name.c_str(), "scram-sha-256"), PQfreemem);
    if (!verifier)
        throw failure(handle(), nullptr, "cannot compute the password verifier");
    // CREATE ROLE and ALTER ROLE take no bound parameters, so the name and verifier are quoted
    // into the statement text.
    std::unique_ptr<char, decltype(&PQfreemem)> identifier(
        PQescapeIdentifier(handle(), name.c_str(), name.size()), PQfreemem);
    std::unique_ptr<char, decltype(&PQfreemem)> literal(
        PQescapeLiteral(handle(), verifier.get(), std::strlen(verifier.get())), PQfreemem);
    if (!identifier || !literal)
        throw failure(handle(), nullptr, "cannot quote the user name");
    // The answer holds until the role is created only if the caller has taken lockServerRoles in
    // the same transaction.
    const bool exists = !query("SELECT 1 FROM pg_roles WHERE rolname = $1", {name}).empty();
    const std::string ident = identifier.get();
    execute((exists ? "ALTER ROLE " : "CREATE ROLE ") + ident + " LOGIN NOINHERIT PASSWORD " +
            literal.get());
    // A membership would let the user SET ROLE without the role password; users of an earlier
    // kit had one.
    if (exists && !query("SELECT 1 FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles r "
                         "ON r.oid = m.roleid JOIN pg_catalog.pg_roles u ON u.oid = m.member "
                         "WHERE r.rolname = 'KAVRO_USER' AND u.rolname = $1",
                         {name})
                       .empty())
        execute("REVOKE \"KAVRO_USER\" FROM " + ident);
    // Bound values never reach the statement log of this user's sessions: the role password
    // travels as one.
    execute("ALTER ROLE " + ident + " SET log_parameter_max_length = 0");
}

void ServerKit::setRolePassword(std::string_view role, std::string_view password) const {
    // The gate checks the hash on the server, in PL/pgSQL with the server's own SHA-256: PBKDF2
    // is what it can compute (PostgreSQL has no Argon2). Login passwords are SCRAM verifiers.
    const PasswordHash hash = legacyPbkdf2Hash(password);
    // Inserting or updating by name lets the same call set a first password or replace an old one.
    query(R"(INSERT INTO "KAVRO_SERVER"."ROLES" ("NAME", "SALT", "HASH", "ITERATIONS")
             VALUES ($1, $2::BYTEA, $3::BYTEA, $4::NUMERIC)
             ON CONFLICT ("NAME") DO UPDATE SET "SALT" = EXCLUDED."SALT",
                 "HASH" = EXCLUDED."HASH", "ITERATIONS" = EXCLUDED."ITERATIONS")",
          {upperName(role), hexBytes(hash.salt), hexBytes(hash.hash),
           std::to_string(hash.iterations)});
}

void ServerKit::setClockOffset(double seconds) const {
    // Only updates: without the settings row nothing changes and no error is raised.
    query(R"(UPDATE "KAVRO_SERVER"."SETTINGS" SET "VALUE" = $1
             WHERE "NAME" = 'CLOCK_OFFSET_SECONDS')",
          {QString::number(seconds, 'g', QLocale::FloatingPointShortest).toStdString()});
}

void ServerKit::copyPlantTables(sqlite3* source) const {
    Statement tables(source, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite%' AND name NOT LIKE 'ORA%' AND name <> 'DUAL' "
                             "ORDER BY name");
    // One COPY per table, in name order, leaving out SQLite's own tables, names starting with ORA,
    // and DUAL.
    while (tables.step()) {
        const std::string table = tables.text(0);
        const auto schema = query("SELECT table_schema FROM information_schema.tables WHERE "
                                  "table_name = $1 AND table_schema LIKE 'KAVRO%'",
                                  {table});
        // The table must exist in exactly one KAVRO schema; with none or two the target would be
        // unknown or ambiguous.
        if (schema.size() != 1 || !schema[0][0])
            throw ServerError(0, "the plant server kit has no table " + table);
        const std::string target = "\"" + *schema[0][0] + "\".\"" + table + "\"";
        // No columns are named, so values match by position and both tables need the same column
        // order. From here until the copy ends, the connection accepts only COPY data.
        execute("COPY " + target + " FROM STDIN");
        Statement rows(source, "SELECT * FROM \"" + table + "\"");
        std::string buffer;
        const int columns = sqlite3_column_count(rows.get());
        auto flush = [&] {
            if (PQputCopyData(handle(), buffer.data(), static_cast<int>(buffer.size())) != 1)
                throw failure(handle(), nullptr, "cannot copy " + table);
            buffer.clear();
        };
        while (rows.step()) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    buffer += '\t';
                buffer += copyField(rows.get(), c);
            }
            buffer += '\n';
            // Checked after whole rows, so the buffer holds at most 65536 bytes plus one row
            // before it is sent.
            if (buffer.size() > (1 << 16))
                flush();
        }
        // Sends the remainder; for an empty table that is zero bytes.
        flush();
        if (PQputCopyEnd(handle(), nullptr) != 1)
            throw failure(handle(), nullptr, "cannot copy " + table);
        // The server's verdict on the rows arrives here, so a value it rejects shows up now rather
        // than in flush.
        const PgResultHandle result(PQgetResult(handle()));
        if (!succeeded(result.get()))
            throw failure(handle(), result.get(), "cannot copy " + table);
        // libpq counts the command as finished only once PQgetResult returns null.
        while (PGresult* rest = PQgetResult(handle()))
            PQclear(rest);
    }
}

} // namespace r10::plantdb::postgres
