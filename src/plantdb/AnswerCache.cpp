/*
 * Keeps function answers by key and drops them all when a stamp of the database differs from the
 * last one seen. Lookups go through generation(), which compares stamps first; store() doesn't, so
 * it relies on a preceding find().
 */
#include "plantdb/AnswerCache.h"

#include <sqlite3.h>

#include <cstring>

namespace r10::plantdb {

AnswerCache::~AnswerCache() {
    // The hook holds a raw pointer to this cache, so it must be removed while the connection is
    // still open.
    if (watched_)
        sqlite3_update_hook(watched_, nullptr, nullptr);
}

void AnswerCache::countTemporaryWrite(void* cache, int, const char* database, const char*,
                                      long long) {
    // A write the hook misses (a whole table emptied at once) counts as a change of the plant's
    // tables: the answers are then computed again, never kept too long.
    if (std::strcmp(database, "temp") == 0)
        ++static_cast<AnswerCache*>(cache)->temporaryWrites_;
}

void AnswerCache::watch(sqlite3* db) {
    if (watched_ == db)
        return;
    sqlite3_update_hook(db, &AnswerCache::countTemporaryWrite, this);
    watched_ = db;
}

AnswerCache::Stamp AnswerCache::stampOf(sqlite3* db) {
    watch(db);
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE) {
        if (!touch_)
            touch_ = std::make_unique<Statement>(db, "SELECT 1 FROM DUAL");
        ResetOnExit reset(*touch_);
        touch_->step();
    }
    Stamp stamp;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp.dataVersion);
    // With 12 changes in total and 5 of them temporary, the stamp holds 7.
    stamp.changes = sqlite3_total_changes64(db) - temporaryWrites_;
    return stamp;
}

std::uint64_t AnswerCache::generation(sqlite3* db) {
    const Stamp now = stampOf(db);
    if (!(now == stamp_)) {
        answers_.clear();
        stamp_ = now;
        ++generation_;
    }
    return generation_;
}

// A pointer to an empty Answer is a cached null, unlike nullptr. Clearing the cache invalidates
// it.
const AnswerCache::Answer* AnswerCache::find(sqlite3* db, const std::string& key) {
    generation(db);
    const auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &it->second;
}

void AnswerCache::store(std::string key, Answer answer) {
    if (answers_.size() >= kMaxEntries)
        answers_.clear();
    // A key already present keeps its first answer.
    answers_.emplace(std::move(key), std::move(answer));
}

} // namespace r10::plantdb
