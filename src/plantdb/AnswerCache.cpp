#include "plantdb/AnswerCache.h"

#include <sqlite3.h>

namespace r10::plantdb {

AnswerCache::Stamp AnswerCache::stampOf(sqlite3* db) {
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE) {
        if (!touch_)
            touch_ = std::make_unique<Statement>(db, "SELECT 1 FROM DUAL");
        ResetOnExit reset(*touch_);
        touch_->step();
    }
    Stamp stamp;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp.dataVersion);
    stamp.changes = sqlite3_total_changes64(db);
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

const AnswerCache::Answer* AnswerCache::find(sqlite3* db, const std::string& key) {
    generation(db);
    const auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &it->second;
}

void AnswerCache::store(std::string key, Answer answer) {
    if (answers_.size() >= kMaxEntries)
        answers_.clear();
    answers_.emplace(std::move(key), std::move(answer));
}

} // namespace r10::plantdb
