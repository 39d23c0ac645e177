#pragma once

// What the embedded driver needs from the outside: a way to log on to the embedded server
// (which hands back a session holding an open sqlite3 connection with the server's functions
// registered) and the translator from the server's dialect. Both are functions so that tests
// can put doubles in their place; createEmbeddedDriver() (EmbeddedDriver.h) wires the real
// ones.

#include "db/sqlite/OracleTranslator.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace r10::db::sqlite {

// A logged-on server session. Destroying it logs off and closes the connection.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual sqlite3* handle() const = 0;
};

// Logs on to the database file at `path` (UTF-8). Throws DbError with the server's message;
// never creates a file.
using Logon = std::function<std::unique_ptr<ServerLink>(
    const std::string& path, const std::string& user, const std::string& password)>;

// Translates one statement; throws TranslationError for what it does not understand.
using Translate = std::function<Translation(std::string_view sql, const Catalog& catalog)>;

} // namespace r10::db::sqlite
