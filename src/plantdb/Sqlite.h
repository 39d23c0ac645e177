#pragma once

// Thin RAII layer over the SQLite C API for the server's own work (schema, logon, package
// functions, demo data). Failures throw ServerError; `internalError` texts carry SQLite's message
// and never a statement's parameters.

#include "plantdb/ServerSession.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace r10::plantdb {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// A server-style error for a failed SQLite call on `db`: engineFailure() for a damaged, busy or
// unreadable file and for the session's limits, else "ORA-00604: error occurred at recursive SQL
// level 1: <SQLite's message>" (what the server reports for a failure inside its own SQL).
ServerError internalError(sqlite3* db);

// Runs one or more statements without results.
void execute(sqlite3* db, std::string_view sql);

// A prepared statement, finalized with the object. Bind indexes start at 1, columns at 0.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, std::int64_t{value}); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) {
        return bind(index, std::string_view(text));
    }
    Statement& bindBlob(int index, const void* data, int size);
    template <typename T> Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    // Advances to the next row; false at the end. Throws on error.
    bool step();
    // Runs a statement without result rows, then makes it ready to run again.
    void run();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::optional<double> optionalReal(int column) const;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope ends, whatever way it ends, so a cached statement never
// stays in the middle of a run (which would hold read locks and keep old bindings alive).
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& statement_;
};

} // namespace r10::plantdb
