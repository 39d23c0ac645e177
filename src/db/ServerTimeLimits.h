#pragma once

// How long a database server may keep a request of the module waiting: one statement's run, a
// wait for another session's lock, and a connection that has stopped answering (no reply, no
// reset: a cable pulled, a server frozen). Reached, the statement ends with an error that names
// the limit, and the report run ends with it; nothing waits for ever.
//
// Settings of the workstation, from the environment of the process that loads the module, in
// whole seconds; a missing, empty or invalid value takes the default:
//   R10_STATEMENT_TIME_LIMIT   300  a statement (the busiest day's report needs a few seconds)
//   R10_LOCK_WAIT_LIMIT         30  a wait for a row or table another session has locked
//   R10_CONNECTION_TIME_LIMIT   60  a connection that stops answering is given up (TCP
//                                   keepalives and the TCP user timeout; logon included);
//                                   through libpq, also an answer awaited for longer than the
//                                   statement limit plus this one

#include <QString>

namespace r10::db {

struct ServerTimeLimits {
    int statementSeconds = 300;
    int lockWaitSeconds = 30;
    int connectionSeconds = 60;

    // The limits the environment sets.
    static ServerTimeLimits fromEnvironment();
};

} // namespace r10::db
