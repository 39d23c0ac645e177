/*
 * Runs SQL on a raw SQLite handle and sets up plant databases for the tests. rows steps a prepared
 * statement to its end, scalar picks one value out of that result, and exec hands its text to
 * sqlite3_exec; a failure in rows or exec becomes a SqlError. PlantFile creates the database in
 * its constructor, and moduleSession builds on logon, then enables the role through exec.
 */
#include "plantdb/PlantTestSupport.h"

#include <sqlite3.h>

namespace r10::plantdb::test {

std::vector<Row> rows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw SqlError(sqlite3_errcode(db), sqlite3_errmsg(db));
    }
    std::vector<Row> result;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.push_back(text ? std::optional<std::string>(text) : std::nullopt);
        }
        result.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        // Built before the finalize, which may replace the error held by the connection.
        SqlError error(sqlite3_errcode(db), sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);
    return result;
}

std::optional<std::string> scalar(sqlite3* db, const std::string& sql) {
    const auto result = rows(db, sql);
    if (result.empty() || result.front().empty())
        return std::nullopt;
    return result.front().front();
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    // One text may hold several statements; they run in order up to the first that fails, and
    // result rows are dropped.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "";
        sqlite3_free(error);
        throw SqlError(sqlite3_errcode(db), message);
    }
}

PlantFile::PlantFile() : path_(dir_.file("plant.db").toStdString()) {
    PlantDatabase::create(path_, kTestCredentials);
}

std::unique_ptr<ServerSession> PlantFile::logon() const {
    return ServerSession::logon(path_, kTestCredentials.user, kTestCredentials.password);
}

std::unique_ptr<ServerSession> PlantFile::moduleSession() const {
    auto session = logon();
    // A refused role password throws here, so no session without the role is returned.
    exec(session->handle(), "SELECT ORA_SET_ROLE('KAVRO_USER', '" + kTestCredentials.rolePassword +
                                "'); "
                                "SELECT KAVRO_SET_NLS_PARAMETERS();");
    return session;
}

} // namespace r10::plantdb::test
