#pragma once

// The ODBC forms of SERVER NAME:
//   odbc:NAME               a data source the workstation's driver manager knows (odbc.ini, the
//                           ODBC Data Source Administrator);
//   odbc:DRIVER={...};...   a whole connection string.
// The module's user and password go to the driver manager as the UID and PWD attributes of the
// string given to it (in braces, so a ';' or '}' in them cannot start another attribute); a
// SERVER NAME that names a user or password itself is refused. psqlODBC's logs are turned off
// in the string. That string is never logged or shown.

#include <QString>

namespace r10::db::odbc {

// True for a SERVER NAME of the ODBC driver (odbc:...).
bool isOdbcDatabase(const QString& database);

// `value` as an attribute value: as it is, or in braces with each '}' doubled where it holds
// ';', '{', '}', '=' or blanks at an edge.
QString attributeValue(const QString& value);

// The connection string for SQLDriverConnect. Throws DbError (ORA-12154) for an empty name.
QString connectionString(const QString& database, const QString& user, const QString& password);

} // namespace r10::db::odbc
