#pragma once

// Which SQL functions a session's statements may call: the server's functions that the session
// registered and the few engine functions that the translator writes for the dialect's own
// (IFNULL, COALESCE, COUNT, LIKE, ...). Everything else the engine offers (printf, randomblob,
// load_extension, fts3_tokenizer, ...) is refused, so that no statement reaches past the
// server's dialect whatever text it was translated from. Private to the plantdb layer.

#include "plantdb/SessionState.h"

namespace r10::plantdb {

// `name` as the engine reports it to the authorizer (any case).
bool isSessionFunction(const ServerSession::State& state, const char* name);

} // namespace r10::plantdb
