#pragma once

// What one session, and one statement of it, may use of the machine. The module's statements
// read one plant day; a statement that needs far more (a runaway recursive WITH, a value grown
// to gigabytes) is stopped with an error instead of running for minutes or exhausting memory.
//
//  - Sizes (sqlite3_limit): a text or BLOB value at most kMaxValueBytes, a statement's text at
//    most kMaxStatementBytes; going beyond fails with SQLITE_TOOBIG at once.
//  - Work per statement (a progress handler): at most kMaxStatementInstructions virtual-machine
//    instructions, kMaxStatementMemory bytes of engine memory more than when the statement
//    started, and kMaxStatementTime of elapsed time, whichever comes first; the statement then
//    fails with SQLITE_INTERRUPT. The budget starts again with every run of a statement the
//    session sends; the server's own statements run inside the calling statement's budget.

#include "plantdb/ServerSession.h"

#include <chrono>
#include <cstdint>

namespace r10::plantdb {

inline constexpr int kMaxValueBytes = 4 * 1024 * 1024;
inline constexpr int kMaxStatementBytes = 1024 * 1024;
// The report's heaviest statement on the busiest day (20,000 head) runs about 42 million.
inline constexpr std::uint64_t kMaxStatementInstructions = 200'000'000;
inline constexpr std::int64_t kMaxStatementMemory = 256 * 1024 * 1024;
inline constexpr std::chrono::seconds kMaxStatementTime{60};

// The budget of the statement that runs now.
struct StatementWork {
    std::uint64_t instructions = 0;
    std::chrono::steady_clock::time_point started;
    std::int64_t memoryAtStart = 0;
};

// Sets the limits on the session's connection. Call once, after the server's set-up.
void applyResourceLimits(ServerSession::State& state);

// The server's answers when a limit is hit: ORA-02393 for a statement stopped by its work
// budget (SQLITE_INTERRUPT), ORA-01489 for a value beyond kMaxValueBytes and ORA-00900 for a
// statement text beyond kMaxStatementBytes (both SQLITE_TOOBIG).
ServerError workLimitExceeded();
ServerError valueTooLong();
ServerError statementTooLong();

} // namespace r10::plantdb
