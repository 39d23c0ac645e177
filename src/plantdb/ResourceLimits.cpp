#include "plantdb/ResourceLimits.h"

#include "plantdb/SessionState.h"

#include <sqlite3.h>

#include <string>

namespace r10::plantdb {
namespace {

// The progress handler runs every this many instructions: often enough that even a statement
// of heavy steps (each copying a value of kMaxValueBytes) is looked at within about a second.
constexpr int kProgressInterval = 1000;

// The start of every run of a statement (SQLITE_TRACE_STMT) opens a new budget, except for the
// server's own statements and for the trigger programs inside a statement, which the engine
// announces with their own text instead of the statement's.
int startBudget(unsigned type, void* data, void* statement, void* text) {
    auto& state = *static_cast<ServerSession::State*>(data);
    if (type != SQLITE_TRACE_STMT || state.internalDepth > 0 ||
        text != sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        return 0;
    state.work = {0, std::chrono::steady_clock::now(), sqlite3_memory_used()};
    return 0;
}

int checkBudget(void* data) {
    StatementWork& work = static_cast<ServerSession::State*>(data)->work;
    work.instructions += kProgressInterval;
    const bool exceeded = work.instructions > kMaxStatementInstructions ||
                          sqlite3_memory_used() - work.memoryAtStart > kMaxStatementMemory ||
                          std::chrono::steady_clock::now() - work.started > kMaxStatementTime;
    return exceeded ? 1 : 0;
}

} // namespace

ServerError workLimitExceeded() {
    return ServerError(2393, "ORA-02393: exceeded call limit on CPU usage: the statement needed "
                             "more work or memory than one statement may use and was stopped");
}

ServerError valueTooLong() {
    return ServerError(1489, "ORA-01489: result of string concatenation is too long: a text or "
                             "binary value may hold at most " +
                                 std::to_string(kMaxValueBytes) + " bytes");
}

ServerError statementTooLong() {
    return ServerError(900, "ORA-00900: invalid SQL statement: a statement may be at most " +
                                std::to_string(kMaxStatementBytes) + " bytes long");
}

void applyResourceLimits(ServerSession::State& state) {
    sqlite3* db = state.db.get();
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxStatementBytes);
    // Pathological LIKE patterns cost time in one step; the module's searches are short.
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 10);
    sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0);
    state.work = {0, std::chrono::steady_clock::now(), sqlite3_memory_used()};
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, startBudget, &state);
    sqlite3_progress_handler(db, kProgressInterval, checkBudget, &state);
}

} // namespace r10::plantdb
