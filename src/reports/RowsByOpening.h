#pragma once

// The answer of a statement asked once for every chamber opening of a report run, handed out one
// opening at a time: the statement's first column is the opening's id, and each opening gets its
// own rows, in the statement's order, with the other columns only (as a statement asked for that
// opening alone would give them).

#include "db/ResultSet.h"

#include <map>

namespace r10::reports {

class RowsByOpening {
public:
    RowsByOpening() = default;
    // `all` must have at least two columns, the first the opening id (never NULL).
    explicit RowsByOpening(db::ResultSet all);

    // The rows of `opening`: none, with the same fields, when the statement gave none for it.
    db::ResultSet of(double opening) const;

    // The fields of every opening's rows (without the opening id).
    const std::vector<db::FieldDef>& fields() const { return fields_; }
    // Every opening's rows, by opening id.
    const std::map<double, std::vector<db::Row>>& all() const { return rows_; }

private:
    std::vector<db::FieldDef> fields_;
    std::map<double, std::vector<db::Row>> rows_;
};

} // namespace r10::reports
