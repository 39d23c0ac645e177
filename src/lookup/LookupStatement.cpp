/*
 * Builds the lookup SQL as a list of lines and runs it. The caller's SELECT sits as one line
 * inside a derived table, followed by two marker comments that show later edits where the
 * condition and the ordering belong. The replace functions find those markers again and swap what
 * lies under them, so a list can be edited repeatedly without conditions or orderings piling up.
 * The search value is bound as a parameter when the statement runs.
 */
#include "lookup/LookupStatement.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "lookup/SearchCondition.h"

#include <stdexcept>

namespace r10::lookup {

namespace {

const QString whereMarker = QLatin1String(kWhereMarker);
const QString orderByMarker = QLatin1String(kOrderByMarker);

// Searches from the end because the caller's statement comes before the wrapper's own markers and
// might contain the same text.
qsizetype lastLineWith(const QStringList& lines, const QString& marker) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    throw std::logic_error("Lookup statement without its marker line");
}

QString orderByLine(const QString& fieldName) {
    return QStringLiteral("ORDER BY ") + quotedName(fieldName);
}

} // namespace

QStringList wrappedStatement(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), whereMarker,
            orderByMarker};
}

QStringList wrappedSearchStatement(const QString& sql, const QString& conditionLine,
                                   const std::optional<QString>& activeLine) {
    QStringList lines = wrappedStatement(sql);
    // The five base lines have the WHERE marker at index 3, so the condition lands at 4 and the
    // ORDER BY marker moves to 5. An active line at 6 still continues the WHERE clause, since the
    // marker between them is only a comment; conditionLine must therefore open that clause.
    lines.insert(lines.indexOf(whereMarker) + 1, conditionLine);
    if (activeLine)
        lines.append(*activeLine);
    return lines;
}

QString activeConditionLine(const QString& activeColumn, bool ativos, bool inativos) {
    if (ativos && inativos)
        return {};
    return QStringLiteral("AND ") + activeColumn +
           (ativos ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
}

QStringList pickListStatement(const QString& sql, const QString& orderField) {
    QStringList lines = {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), whereMarker,
                         orderByMarker};
    if (!orderField.trimmed().isEmpty())
        lines.append(orderByLine(orderField.trimmed()));
    return lines;
}

void replaceSearchCondition(QStringList& lines, const QString& conditionLine) {
    const qsizetype where = lastLineWith(lines, whereMarker);
    const qsizetype orderBy = lastLineWith(lines, orderByMarker);
    if (orderBy < where)
        throw std::logic_error("Lookup statement with its marker lines out of order");
    lines.remove(where, orderBy - where);
    lines.insert(where, conditionLine);
    lines.insert(where, whereMarker);
}

void replaceOrdering(QStringList& lines, const QString& fieldName) {
    const qsizetype orderBy = lastLineWith(lines, orderByMarker);
    // Cutting to the end removes an earlier ORDER BY too, so a statement never carries two.
    lines.remove(orderBy, lines.size() - orderBy);
    lines.append(orderByMarker);
    lines.append(orderByLine(fieldName));
}

db::ResultSet runLookupStatement(db::Connection& connection, const QStringList& lines,
                                 const std::optional<QString>& searchValue) {
    db::Query query(connection, lines);
    if (searchValue)
        query.bindText(QLatin1String(kSearchParameter), *searchValue);
    return query.open();
}

} // namespace r10::lookup
