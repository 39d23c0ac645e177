#include "plantdb/ServerSession.h"

#include "plantdb/EngineFailure.h"
#include "plantdb/FunctionGate.h"
#include "plantdb/PageChecksumVfs.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/Privileges.h"
#include "plantdb/ResourceLimits.h"
#include "plantdb/Schema.h"
#include "plantdb/SessionState.h"
#include "plantdb/StructureCheck.h"
#include "plantdb/UncheckedFileWarning.h"

#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

namespace r10::plantdb {
namespace {

// Upper bound of a session's page cache: room for the file of a plant's busiest day.
constexpr int kPageCacheKiB = 16 * 1024;

ServerError unresolved() {
    return ServerError(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
}

ServerError notPlantDatabase() {
    return ServerError(12514, "ORA-12514: TNS:listener does not currently know of service "
                              "requested in connect descriptor");
}

ServerError logonDenied() {
    return ServerError(1017, "ORA-01017: invalid username/password; logon denied");
}

// Everything a session does outside the server's own SQL goes through the function gate and
// the privileges.
int authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char* /*trigger*/) {
    const auto& state = *static_cast<const ServerSession::State*>(data);
    if (state.internalDepth > 0)
        return SQLITE_OK;
    if (action == SQLITE_FUNCTION)
        return isSessionFunction(state, second) ? SQLITE_OK : SQLITE_DENY;
    return tablePrivilege(state, action, first, database);
}

// The authorizer of a logon until the user is known: the logon only reads the file's own
// tables. Whatever a file was made to hold in their place (a view that recurses, a trigger) can
// neither recurse nor write; the resource limits stop anything else that runs long.
int authorizeLogonReads(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_RECURSIVE:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_ATTACH:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// Reads the user's stored hash; throws when the file turns out to be no plant database.
std::optional<PasswordHash> storedUser(sqlite3* db, const std::string& user) {
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT SALT, HASH, ITERATIONS FROM ORA_USERS WHERE NAME = ?";
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_ERROR)
            throw notPlantDatabase();
        throw internalError(db);
    }
    sqlite3_bind_text(raw, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    const int step = sqlite3_step(raw);
    if (step == SQLITE_DONE)
        return std::nullopt;
    if (step != SQLITE_ROW)
        throw internalError(db);
    auto blob = [raw](int column) {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, column)),
                          sqlite3_column_bytes(raw, column));
    };
    return PasswordHash{blob(0), blob(1), sqlite3_column_int(raw, 2)};
}

bool hasPlantMarker(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT 1 FROM ORA_SETTINGS WHERE NAME = 'PLANT_DATABASE'";
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (rc == SQLITE_ERROR) // no such table: a database of something else
        return false;
    if (rc != SQLITE_OK)
        throw internalError(db);
    const int step = sqlite3_step(raw);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw internalError(db);
    return step == SQLITE_ROW;
}

} // namespace

bool ServerSession::State::hasPlantRole() const {
    return roles.count(std::string(kRoleName)) > 0;
}

Statement& ServerSession::State::cached(std::string_view sql) {
    auto it = statements.find(sql);
    if (it == statements.end()) {
        InternalScope scope(*this);
        it = statements.emplace(std::string(sql), std::make_unique<Statement>(db.get(), sql)).first;
    }
    return *it->second;
}

std::unique_ptr<ServerSession> ServerSession::logon(const std::string& path,
                                                    const std::string& user,
                                                    const std::string& password) {
    // Never create a file: a missing database is a connect identifier that does not resolve.
    if (path.empty() || !QFileInfo(QString::fromUtf8(path.c_str())).isFile())
        throw unresolved();

    auto state = std::make_unique<State>();
    sqlite3* raw = nullptr;
    // A session is used by one thread at a time (the module's connection is not shared across
    // threads), so the engine's per-call connection lock is left out: the report's statements
    // call into the engine for every value of every row.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   pageChecksumVfs());
    state->db.reset(raw);
    // The file exists (checked above), so failing to open it means it cannot be read.
    if (rc != SQLITE_OK)
        throw internalError(raw);
    sqlite3_busy_timeout(raw, kBusyWaitMilliseconds);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Before the first statement reads the file: the limits on every statement's work, and an
    // authorizer, so that no file can hang the logon or run anything at it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    applyResourceLimits(*state);
    sqlite3_set_authorizer(raw, authorizeLogonReads, nullptr);

    // Nothing is read from a file whose structure is damaged.
    checkFileStructure(raw, path);
    if (!hasPlantMarker(raw))
        throw notPlantDatabase();
    if (!keepsPageChecksums(raw))
        warnOfUncheckedFile(path);
    state->user = QString::fromUtf8(user.c_str()).toUpper().toStdString();
    const std::optional<PasswordHash> stored = storedUser(raw, state->user);
    if (password.empty())
        throw ServerError(1005, "ORA-01005: null password given; logon denied");
    if (!stored) {
        spendVerificationCost(password);
        throw logonDenied();
    }
    if (!verifyPassword(password, *stored))
        throw logonDenied();

    // The user is who they say: the session's own objects are made without the logon's guard,
    // and the file's schema is trusted as before the logon (its views name the module's own
    // functions); the limits stay.
    sqlite3_set_authorizer(raw, nullptr, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
    execute(raw, "PRAGMA case_sensitive_like = ON; PRAGMA temp_store = MEMORY;");
    // A page cache that holds a busy day's file, so that a report's statements find its pages
    // in memory instead of reading the file again page by page. It grows only as pages are read.
    execute(raw, "PRAGMA cache_size = -" + std::to_string(kPageCacheKiB));
    createSessionObjects(raw);
    registerBuiltins(*state);
    registerPackages(*state);
    sqlite3_set_authorizer(raw, authorize, state.get());
    return std::unique_ptr<ServerSession>(new ServerSession(std::move(state)));
}

ServerSession::ServerSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

ServerSession::~ServerSession() = default;

sqlite3* ServerSession::handle() const {
    return state_->db.get();
}

const std::string& ServerSession::user() const {
    return state_->user;
}

} // namespace r10::plantdb
