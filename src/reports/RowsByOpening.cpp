/*
 * Regroups one result by its first column. The constructor moves fields and cells out of its
 * by-value argument, and of() returns copies, so the same opening can be asked for repeatedly.
 */
#include "reports/RowsByOpening.h"

#include "db/DbError.h"

namespace r10::reports {

RowsByOpening::RowsByOpening(db::ResultSet all) {
    if (all.fields.size() < 2)
        throw db::DbError(QStringLiteral("A statement of the run's openings needs the opening id "
                                         "and at least one column more"));
    fields_.assign(std::make_move_iterator(all.fields.begin() + 1),
                   std::make_move_iterator(all.fields.end()));
    for (db::Row& row : all.rows) {
        const db::Value& id = row.front();
        if (id.isMissing())
            throw db::DbError(QStringLiteral("A row of the run's openings has no opening id"));
        // The first row of an id creates its group and later ones append, so rows need not be
        // adjacent: ids 7, 9, 7 give two groups, with 7 holding the first and third rows.
        std::vector<db::Row>& rows = rows_[id.toDouble()];
        rows.emplace_back(std::make_move_iterator(row.begin() + 1),
                          std::make_move_iterator(row.end()));
    }
}

db::ResultSet RowsByOpening::of(double opening) const {
    db::ResultSet result;
    result.fields = fields_;
    if (const auto found = rows_.find(opening); found != rows_.end())
        result.rows = found->second;
    return result;
}

} // namespace r10::reports
