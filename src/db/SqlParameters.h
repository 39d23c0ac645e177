#pragma once

// Named parameters of a statement in the server's dialect: a colon followed by a name
// (letters, digits, '_', '$', '#'). Text inside string literals ('...'), quoted identifiers
// ("..."), and comments (-- to the end of the line, /* ... */) is skipped, and so are the
// PL/SQL assignment ':=' and '::'.

#include <QString>
#include <QStringList>

namespace r10::db {

// The distinct parameter names in upper case, in order of first occurrence.
QStringList sqlParameterNames(const QString& sql);

} // namespace r10::db
