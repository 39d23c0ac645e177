#pragma once

// The statement texts the lookup dialogs send: the caller's SELECT wrapped as a derived table,
// with two marker comment lines under which the search condition and the ordering go. The
// caller's statement is one line of the list, so a line comment inside it ends at its own end.

#include "db/Connection.h"
#include "db/ResultSet.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace r10::lookup {

inline constexpr char kWhereMarker[] = "/* Clausula WHERE */";
inline constexpr char kOrderByMarker[] = "/* Clausula ORDER BY */";

// --- Multi-selection dialog

// The base statement: "SELECT T.*  FROM (", the caller's statement, ") T ", the WHERE marker
// and the ORDER BY marker.
QStringList wrappedStatement(const QString& sql);

// The base statement with `conditionLine` right after the WHERE marker and, when there is one,
// `activeLine` right after the ORDER BY marker.
QStringList wrappedSearchStatement(const QString& sql, const QString& conditionLine,
                                   const std::optional<QString>& activeLine);

// The line that joins the active filter to the search condition: "AND <column> = 1" with only
// the active rows wanted, "AND <column> = 0" with only the inactive ones, an empty line with
// both. The column name is the caller's and goes in unquoted. Meaningless with neither.
QString activeConditionLine(const QString& activeColumn, bool ativos, bool inativos);

// --- Single-selection dialog

// "SELECT * FROM (", the caller's statement, ")", the WHERE marker, the ORDER BY marker and,
// when `orderField` is not blank, "ORDER BY" with the trimmed name quoted.
QStringList pickListStatement(const QString& sql, const QString& orderField);

// Replaces the lines from the last one holding the WHERE marker up to (not including) the last
// one holding the ORDER BY marker by the WHERE marker and `conditionLine`. lines after the
// ORDER BY marker stay. Throws std::logic_error when a marker is missing.
void replaceSearchCondition(QStringList& lines, const QString& conditionLine);

// Drops every line from the last one holding the ORDER BY marker to the end and appends the
// marker and "ORDER BY" with `fieldName` quoted. Throws std::logic_error when it is missing.
void replaceOrdering(QStringList& lines, const QString& fieldName);

// --- Running

// Runs `lines` on `connection`, binding `searchValue` as text to kSearchParameter when given,
// and returns every row. Throws DbError.
db::ResultSet runLookupStatement(db::Connection& connection, const QStringList& lines,
                                 const std::optional<QString>& searchValue);

} // namespace r10::lookup
