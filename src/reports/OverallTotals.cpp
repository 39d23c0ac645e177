/*
 * Folds the chamber totals of all openings into one row per status text. The first pass gathers
 * each status's count, verdict and a row to copy, along with the day's total. The second pass
 * builds the result rows, because the total is known only once the last opening has been added.
 */
#include "reports/OverallTotals.h"

#include "db/DbError.h"

#include <map>
#include <optional>
#include <string>

namespace r10::reports {
namespace {

constexpr auto kApproved = u"Número de Carcaças Aprovadas:";
constexpr auto kRejected = u"Número de Carcaças Reprovadas:";

int columnOf(const std::vector<db::FieldDef>& fields, QLatin1StringView name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // Columns are looked up before the rows are read, so a missing one stops the run even when
    // there are no rows.
    throw db::DbError(QStringLiteral("The chamber totals have no field %1").arg(name));
}

// A count in the kind of value the chamber totals hold it in.
db::Value sameKind(const db::Value& like, double count) {
    return db::Value::float64(count).convertedTo(like.kind());
}

struct StatusTotal {
    db::Row first; // the first opening's row: the shape and kinds of the day's row
    double count = 0;
    // Starts true so that the rows decide; one row with another text makes it false for good.
    bool allApproved = true;
};

} // namespace

db::ResultSet overallTotalsOf(const RowsByOpening& chamberTotals) {
    db::ResultSet result;
    result.fields = chamberTotals.fields();
    const int status = columnOf(result.fields, QLatin1StringView("STATUS"));
    const int situation = columnOf(result.fields, QLatin1StringView("SITUACAO"));
    const int count = columnOf(result.fields, QLatin1StringView("QUANTIDADE"));
    const int total = columnOf(result.fields, QLatin1StringView("QTDE_TOTAL"));

    // Keyed by the text's UTF-8 bytes, NULL (no text) first.
    std::map<std::optional<std::string>, StatusTotal> byStatus;
    double dayTotal = 0;
    for (const auto& [opening, rows] : chamberTotals.all()) {
        for (const db::Row& row : rows) {
            const db::Value& text = row.at(status);
            std::optional<std::string> key;
            // A NULL status keeps an empty optional, which sorts before every string and stays
            // apart from an empty text.
            if (!text.isMissing())
                key = text.toString().toStdString();
            const double halves = row.at(count).toDouble();
            auto [entry, added] = byStatus.try_emplace(std::move(key));
            if (added)
                entry->second.first = row;
            entry->second.count += halves;
            // Counts of 40 approved and 10 rejected under one status give a single row of 50 with
            // the rejected text.
            entry->second.allApproved =
                entry->second.allApproved && row.at(situation).toString() == QStringView(kApproved);
            dayTotal += halves;
        }
    }
    for (auto& [key, entry] : byStatus) {
        // Moving the row out is fine because byStatus is local and each entry is visited once.
        db::Row row = std::move(entry.first);
        const QString text = QString::fromUtf16(entry.allApproved ? kApproved : kRejected);
        row.at(situation) = db::Value::text(text).convertedTo(row.at(situation).kind());
        row.at(count) = sameKind(row.at(count), entry.count);
        // Each row carries the same day total: statuses of 50 and 30 halves both show 80.
        row.at(total) = sameKind(row.at(total), dayTotal);
        result.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace r10::reports
