/*
 * Wraps the SQLite C interface so that engine failures become ServerError exceptions and a
 * prepared statement is finalized with its owner. A Statement is prepared once, then bound,
 * stepped and read column by column, and needs a reset before it is bound again. Parameter indexes
 * count from 1, column indexes from 0.
 */
#include "plantdb/Sqlite.h"

#include "plantdb/EngineFailure.h"

#include <sqlite3.h>

#include <utility>

namespace r10::plantdb {

void SqliteCloser::operator()(sqlite3* db) const {
    // v2 defers the close until every statement of the handle is finalized, so an ordering slip
    // elsewhere can never leave a dangling connection.
    sqlite3_close_v2(db);
}

// Reads the connection's latest error, so it must run before another call on the handle replaces
// it. Whatever engineFailure does not recognise becomes ORA-00604.
ServerError internalError(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : "out of memory";
    if (db != nullptr)
        if (std::optional<ServerError> failure = engineFailure(db, sqlite3_errcode(db)))
            return *failure;
    return ServerError(604, std::string("ORA-00604: error occurred at recursive SQL level 1: ") +
                                message);
}

// Runs several statements separated by semicolons and drops their rows. The first failure stops
// the rest, but does not by itself undo those already completed.
void execute(sqlite3* db, std::string_view sql) {
    // sqlite3_exec needs a terminating NUL, which a string_view does not guarantee.
    const std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw ServerError(604, "ORA-00604: error occurred at recursive SQL level 1: " + message);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    // Only the first statement in the text is compiled; the persistent flag tells the engine it
    // will be kept for long.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK) {
        // The destructor does not run when the constructor throws.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw internalError(db);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::bind(int index, std::nullptr_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        throw internalError(db_);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        throw internalError(db_);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        throw internalError(db_);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLite copies the bytes, so the caller's buffer may go after the call. A view with a null
    // data pointer binds NULL, not empty text.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        throw internalError(db_);
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, int size) {
    if (sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        throw internalError(db_);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Built before the reset, so that it describes the failed step.
    ServerError error = internalError(db_);
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::run() {
    ResetOnExit resetter(*this);
    while (step()) {
    }
}

void Statement::reset() {
    // Bound values survive a reset. The result only repeats the last step's error, which step()
    // has already thrown.
    sqlite3_reset(stmt_);
}

bool Statement::isNull(int column) const {
    // Ask before text() converts the same column, since the type is undefined afterwards.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    // The text call comes first because it may convert the value, and the byte count must be that
    // of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

std::optional<double> Statement::optionalReal(int column) const {
    // The engine reads NULL as 0.0, so only this test tells the two apart.
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

} // namespace r10::plantdb
