#pragma once

// An ODBC result as the driver delivers it: each column typed from SQLDescribeCol as the server
// type the type-mapping rules read (DECIMAL/NUMERIC with their precision and scale, exact
// integers and floats as numbers of no declared precision, CHAR/VARCHAR with their length,
// timestamps and dates as DATE), and each row read with SQLGetData in that type's form.

#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

struct ResultColumn {
    DriverColumn column;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
};

// The server type of a described column.
ServerType describedType(SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits);

// Describes the result's columns. Throws DbError as the driver reports a failure.
std::vector<ResultColumn> describeColumns(SQLHSTMT statement, SQLSMALLINT count);

// Fetches every row. Throws DbError as the driver reports a failure.
std::vector<std::vector<Value>> fetchRows(SQLHSTMT statement,
                                          const std::vector<ResultColumn>& columns);

} // namespace r10::db::odbc
