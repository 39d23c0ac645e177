#include "plantdb/ServerSession.h"

#include "plantdb/FunctionGate.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"
#include "plantdb/SessionState.h"

#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstring>

namespace r10::plantdb {
namespace {

ServerError unresolved() {
    return ServerError(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
}

ServerError damaged(sqlite3* db) {
    return ServerError(1578, std::string("ORA-01578: ORACLE data block corrupted (") +
                                 (db ? sqlite3_errmsg(db) : "cannot read the file") + ")");
}

ServerError notPlantDatabase() {
    return ServerError(12514, "ORA-12514: TNS:listener does not currently know of service "
                              "requested in connect descriptor");
}

ServerError logonDenied() {
    return ServerError(1017, "ORA-01017: invalid username/password; logon denied");
}

bool isTempDatabase(const char* database) {
    return database != nullptr && std::strcmp(database, "temp") == 0;
}

// The role gate. SQLite asks at prepare time; the server's own statements run inside an
// InternalScope and are always allowed. A denial makes the prepare fail with SQLITE_AUTH
// ("not authorized" / "access to T.C is prohibited"), which the driver reports as
// "ORA-01031: insufficient privileges".
int authorize(void* data, int action, const char* first, const char* second,
              const char* database, const char* /*trigger*/) {
    const auto& state = *static_cast<const ServerSession::State*>(data);
    if (state.internalDepth > 0)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        if (isTempDatabase(database) || first == nullptr)
            return SQLITE_OK;
        const TableAccess access = tableAccess(first);
        if (access == TableAccess::Private)
            return SQLITE_DENY;
        if (access == TableAccess::Public)
            return action == SQLITE_READ || std::strncmp(first, "sqlite_", 7) == 0 ? SQLITE_OK
                                                                                   : SQLITE_DENY;
        return state.hasPlantRole() ? SQLITE_OK : SQLITE_DENY;
    }
    // A session owns no objects of the plant schema: it may create and drop only its own
    // temporary ones. Attaching other files could create files and read around the gate.
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ANALYZE:
    case SQLITE_REINDEX:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_PRAGMA: {
        // Reading the catalogue is allowed; changing the database's settings is not.
        static constexpr const char* readOnly[] = {
            "table_info", "table_xinfo", "table_list",       "index_list",
            "index_info", "index_xinfo", "foreign_key_list", "database_list"};
        for (const char* name : readOnly)
            if (first != nullptr && sqlite3_stricmp(first, name) == 0)
                return SQLITE_OK;
        return SQLITE_DENY;
    }
    case SQLITE_FUNCTION:
        return isSessionFunction(state, second) ? SQLITE_OK : SQLITE_DENY;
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
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_IOERR)
            throw damaged(db);
        throw notPlantDatabase();
    }
    sqlite3_bind_text(raw, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    const int step = sqlite3_step(raw);
    if (step == SQLITE_DONE)
        return std::nullopt;
    if (step != SQLITE_ROW)
        throw damaged(db);
    auto blob = [raw](int column) {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, column)),
                          sqlite3_column_bytes(raw, column));
    };
    return PasswordHash{blob(0), blob(1), sqlite3_column_int(raw, 2)};
}

bool hasPlantMarker(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT 1 FROM ORA_SETTINGS WHERE NAME = 'PLANT_DATABASE'";
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_IOERR)
            throw damaged(db);
        return false;
    }
    const int step = sqlite3_step(raw);
    sqlite3_finalize(raw);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw damaged(db);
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
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    state->db.reset(raw);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_CANTOPEN)
            throw unresolved();
        throw damaged(raw);
    }
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    if (!hasPlantMarker(raw))
        throw notPlantDatabase();
    state->user = QString::fromUtf8(user.c_str()).toUpper().toStdString();
    const std::optional<PasswordHash> stored = storedUser(raw, state->user);
    if (password.empty())
        throw ServerError(1005, "ORA-01005: null password given; logon denied");
    // An unknown user costs as much as a wrong password, so the answer's timing does not tell
    // which user names exist.
    static const PasswordHash decoy = hashPassword("decoy");
    const bool matches = verifyPassword(password, stored ? *stored : decoy);
    if (!stored || !matches)
        throw logonDenied();

    execute(raw, "PRAGMA case_sensitive_like = ON; PRAGMA temp_store = MEMORY;");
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
