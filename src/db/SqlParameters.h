#pragma once

// Named parameters of a statement in the server's dialect: a colon followed by a name
// (letters, digits, '_', '$', '#'). Text inside string literals ('...'), quoted identifiers
// ("..."), and comments (-- to the end of the line, /* ... */) is skipped, and so are the
// PL/SQL assignment ':=' and '::'.

#include <QString>
#include <QStringList>

#include <vector>

namespace r10::db {

// One occurrence of a named parameter: where its colon stands, how many characters the marker
// takes (colon and name), and the name in upper case.
struct SqlParameterMarker {
    qsizetype position = 0;
    qsizetype length = 0;
    QString name;
};

// Every marker of the statement, in order.
std::vector<SqlParameterMarker> sqlParameterMarkers(const QString& sql);

// The distinct parameter names in upper case, in order of first occurrence.
QStringList sqlParameterNames(const QString& sql);

} // namespace r10::db
