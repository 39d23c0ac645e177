#pragma once

// Answers of the session's table-reading functions, kept while the database stays unchanged.
//
// The report's statements name the same function call in several places of one row (SQLite
// repeats a subquery's expression wherever the outer query uses its column), so the server
// would compute each half carcass's destination list about four times. The cache hands back
// the first answer until the plant's tables change: any change made through this connection to
// the main database (sqlite3_total_changes64 less the rows this session wrote to its temporary
// tables, which the cached functions never read: the session's own CLAUSULA_IN rows leave the
// answers of a report run in place from its item rows to its totals) or committed by another
// connection (the pager's data version) empties it. The pager learns of other connections'
// commits only when a read begins, so outside a running read (a call in a statement that reads
// no table) the cache first makes one.

#include "plantdb/Sqlite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace r10::plantdb {

class AnswerCache {
public:
    using Answer = std::optional<std::string>;

    AnswerCache() = default;
    ~AnswerCache();
    AnswerCache(const AnswerCache&) = delete;
    AnswerCache& operator=(const AnswerCache&) = delete;

    // The cached answer for `key`, or nullptr; empties the cache first if the database changed.
    const Answer* find(sqlite3* db, const std::string& key);
    void store(std::string key, Answer answer);

    // A number that grows whenever the database has changed since the previous call (and the
    // cache was emptied): other per-session caches compare it with the one they were filled at.
    std::uint64_t generation(sqlite3* db);

private:
    struct Stamp {
        unsigned int dataVersion = 0;
        std::int64_t changes = -1;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampOf(sqlite3* db);
    // Counts the session's writes to its temporary tables (an update hook on `db`, set once).
    void watch(sqlite3* db);
    static void countTemporaryWrite(void* cache, int operation, const char* database,
                                    const char* table, long long row);

    static constexpr size_t kMaxEntries = 200000;
    std::unique_ptr<Statement> touch_; // a read that brings the pager up to date
    sqlite3* watched_ = nullptr;
    std::int64_t temporaryWrites_ = 0;
    Stamp stamp_;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, Answer> answers_;
};

} // namespace r10::plantdb
