/*
 * Finds the ":NAME" markers of a statement in one pass from left to right. Each branch of the scan
 * moves the index past a whole construct, so a colon inside a literal, quoted identifier or
 * comment is never looked at by itself.
 */
#include "db/SqlParameters.h"

namespace r10::db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Index just after the closing `quote` of a quoted run starting at `start` (on the opening
// quote); a doubled quote inside stays inside. An unterminated run ends the text.
qsizetype skipQuoted(const QString& sql, qsizetype start, QChar quote) {
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // In 'it''s' the doubled quote is stepped over as a pair, so the run ends at the last
            // quote.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

} // namespace

std::vector<SqlParameterMarker> sqlParameterMarkers(const QString& sql) {
    std::vector<SqlParameterMarker> markers;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        // At the last character this is a null QChar, which matches none of the tests below; a
        // colon ending the text is no marker.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') &&
                   (next == QLatin1Char('=') || next == QLatin1Char(':'))) {
            // Both characters go at once; otherwise the second colon of "::name" would start a
            // marker.
            i += 2;
        } else if (c == QLatin1Char(':') && isNameChar(next)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // In "a = :id" this gives position 4, length 3 and name ID.
            markers.push_back({i, end - i, sql.mid(i + 1, end - i - 1).toUpper()});
            i = end;
        } else {
            ++i;
        }
    }
    return markers;
}

QStringList sqlParameterNames(const QString& sql) {
    QStringList names;
    for (const SqlParameterMarker& marker : sqlParameterMarkers(sql))
        if (!names.contains(marker.name))
            names.append(marker.name);
    return names;
}

} // namespace r10::db
