#pragma once

// Test doubles for the embedded driver: a small SQLite file written by hand, a server link that
// opens it the way the embedded server does (never creating it), and a translator that passes
// statements through unchanged while recording what it was asked.

#include "db/DbError.h"
#include "db/sqlite/EmbeddedServer.h"

#include <QString>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace r10::db::test {

// Runs `sql` (several statements allowed) on a new or existing SQLite file.
inline void writeSqliteFile(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create test database");
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test database: " + message);
}

// Opens the file read-write without creating it, adds a session TEMP table, a server function
// that fails with a server message and an authoriser that keeps the table SEGREDO unreadable.
class HandMadeLink : public sqlite::ServerLink {
public:
    explicit HandMadeLink(const std::string& path) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db_);
            throw DbError("ORA-01034: ORACLE not available", 1034);
        }
        sqlite3_create_function(db_, "ORA_FAIL", 0, SQLITE_UTF8, nullptr, &fail, nullptr, nullptr);
        sqlite3_set_authorizer(db_, &authorize, nullptr);
        // A damaged file may refuse even this; the driver's catalog read reports it.
        sqlite3_exec(db_, "CREATE TEMP TABLE SESSAO (CHAVE NUMBER, DATA DATE)", nullptr, nullptr,
                     nullptr);
    }
    ~HandMadeLink() override { sqlite3_close_v2(db_); }
    sqlite3* handle() const override { return db_; }

private:
    static void fail(sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_error(context, "ORA-20001: falha no servidor", -1);
    }
    static int authorize(void*, int action, const char* table, const char*, const char*,
                         const char*) {
        if (action == SQLITE_READ && table && std::string(table) == "SEGREDO")
            return SQLITE_DENY;
        return SQLITE_OK;
    }

    sqlite3* db_ = nullptr;
};

// Passes statements through; records the calls and the catalog; answers with the hints and
// cache flag the test sets for a given text.
struct PassThroughTranslator {
    int calls = 0;
    sqlite::Catalog catalog;
    std::map<std::string, sqlite::Translation> special;

    sqlite::Translate function() {
        return [this](std::string_view sql, const sqlite::Catalog& given) {
            ++calls;
            catalog = given;
            if (const auto found = special.find(std::string(sql)); found != special.end())
                return found->second;
            if (sql.find("NOT UNDERSTOOD") != std::string_view::npos)
                throw sqlite::TranslationError("unsupported construct: NOT UNDERSTOOD");
            sqlite::Translation translation;
            translation.sql = std::string(sql);
            return translation;
        };
    }
};

} // namespace r10::db::test
