#pragma once

// The server's single-row functions that SQLite lacks or answers differently, registered on a
// session under the server's own names (REPLACE, LPAD, MOD, ADD_MONTHS, ...) or, where the
// translator chooses by the argument's type, under ORA_* names (ServerFunctions.h). Private to
// the plantdb layer.

#include "plantdb/SessionState.h"

namespace r10::plantdb {

void registerStringFunctions(ServerSession::State& state);
void registerNumberFunctions(ServerSession::State& state);
void registerDateFunctions(ServerSession::State& state);

} // namespace r10::plantdb
