#pragma once

// What a caller hands to the lookup dialogs before a call: the statement to search over and how
// the search panel starts. Shared by the single-selection dialog (which only uses PickListStyle)
// and the multi-selection dialog (which reads the record from its public lookupRequest).

#include "db/Value.h"

#include <QString>

namespace r10::lookup {

// Single: a plain pick list without the search panel; WordSearch: with the search panel.
enum class PickListStyle { Single, WordSearch };

// A default-constructed record holds the values the multi-selection dialog resets to after
// every call (resetRequest).
struct LookupRequest {
    // The caller's SELECT statement; it may carry its own WHERE and ORDER BY clauses.
    QString statement;
    // Kept for callers that fill it; the multi-selection dialog chooses the returned column by
    // its own keyField instead.
    db::Value resultField = db::Value::int32(1);
    // 1-based position, in the search-column list, of the column preselected for searching.
    db::Value defaultSearchField = db::Value::int32(2);
    // 1-based position, in the operator list, of the operator preselected (3 is "Contendo").
    db::Value defaultOperator = db::Value::int32(3);
    // Name of the active-flag column, in upper case; empty lets the dialog detect it.
    QString activeColumn;
    // Kept for callers that fill it; the multi-selection dialog always offers the search panel.
    PickListStyle style = PickListStyle::WordSearch;
    // True: the statement starts with the selection flag SEL and several rows can be ticked.
    bool multiSelection = false;
};

} // namespace r10::lookup
