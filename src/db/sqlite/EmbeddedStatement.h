#pragma once

// RAII for the engine's prepared statements and one step of running them: prepare the next
// statement of a text, bind named parameters, step through the rows.

#include "db/Driver.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace r10::db::sqlite {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Prepares the first statement of [text, end) and sets `rest` just after it. Returns null for
// a text holding only blanks or comments. Throws DbError.
StatementPtr prepareNext(sqlite3* db, const char* text, const char* end, const char*& rest);

// Binds every parameter of `statement` by its name without the prefix character, compared
// with `parameters` without regard to case; unmatched ones stay NULL. Throws DbError for a
// value of a kind the engine cannot take.
void bindParameters(sqlite3* db, sqlite3_stmt* statement, const std::vector<Parameter>& parameters);

// The current row's value of `column`, as the engine holds it.
Value columnValue(sqlite3_stmt* statement, int column);

// Reads the rows of a statement one after the other. A text equal to the one its column held in
// the row read before shares that one's storage: texts repeat down a column (a chamber's name, a
// destination list, the two sides of one carcass), and a copy each would be an allocation each.
class RowReader {
public:
    explicit RowReader(sqlite3_stmt* statement);
    // The current row's values, one per column.
    std::vector<Value> read();

private:
    sqlite3_stmt* statement_;
    std::vector<std::string> lastUtf8_; // per column, the text read last, as the engine held it
    std::vector<Value> lastText_;       // ... and as it was delivered
};

} // namespace r10::db::sqlite
