#pragma once

// Helpers for the plant database tests: an empty plant database in a temporary folder, a logged-on
// session with the role enabled, and running SQL on a raw handle.

#include "plantdb/PlantDatabase.h"
#include "plantdb/ServerSession.h"
#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace r10::plantdb::test {

inline const Credentials kTestCredentials{"qualidade", "senha-do-teste", "papel-do-teste"};

// An SQLite error while running a test statement; what() is SQLite's message.
class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

using Row = std::vector<std::optional<std::string>>;

// Runs `sql` and returns every row, each column as text (NULL as nullopt).
std::vector<Row> rows(sqlite3* db, const std::string& sql);
// The first column of the first row; nullopt for NULL or no row.
std::optional<std::string> scalar(sqlite3* db, const std::string& sql);
// Runs statements without results.
void exec(sqlite3* db, const std::string& sql);

// An empty plant database (schema, user and role of kTestCredentials) in a temporary folder.
class PlantFile {
public:
    PlantFile();
    const std::string& path() const { return path_; }
    PlantDatabase open() const { return PlantDatabase::open(path_); }
    std::unique_ptr<ServerSession> logon() const;
    // Logged on, role enabled and regional parameters set, as the module's session set-up does.
    std::unique_ptr<ServerSession> moduleSession() const;

private:
    r10::test::TempDir dir_;
    std::string path_;
};

} // namespace r10::plantdb::test
