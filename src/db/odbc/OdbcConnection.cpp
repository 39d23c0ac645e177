/*
 * Runs the module's SQL over one ODBC connection and returns the rows or the count of changed
 * rows. A statement goes through the translation cache, gets its values bound, is executed and has
 * its result read in full before its handle is freed. On PostgreSQL, startKitSession has to come
 * before the first execute, since the translation depends on the catalog it reads. An error that
 * means the connection is gone clears alive_, which nothing here sets again, so later calls of
 * execute fail at once.
 */
#include "db/odbc/OdbcConnection.h"

#include "db/ServerTimeLimits.h"

#include "db/odbc/BoundParameters.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/ResultColumns.h"
#include "db/oracle/OracleEmitter.h"
#include "db/postgres/CatalogQuery.h"
#include "db/postgres/PostgresEmitter.h"
#include "db/postgres/ServerStates.h"
#include "db/postgres/TypeOids.h"

#include <optional>
#include <string>

namespace r10::db::odbc {

// Looks for the word anywhere in the name and in any case, so a longer product name that contains
// it matches too.
std::optional<ServerDialect> dialectOfServer(const QString& dbmsName) {
    if (dbmsName.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
        return ServerDialect::PlantServer;
    if (dbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return ServerDialect::Postgres;
    return std::nullopt;
}

oracle::EmittedStatement statementForServer(ServerDialect dialect, const QString& sql,
                                            const oracle::Catalog& catalog) {
    const std::string text = sql.toStdString();
    // The catalog is not read on this path, so an empty one will do.
    if (dialect == ServerDialect::PlantServer)
        return oracle::emitOracle(text);
    return postgres::translateForPostgres(text, catalog, oracle::MarkerStyle::Positional);
}

namespace {

// The statement's text for psqlODBC, each '?' cast to the type its value is bound with.
QString withTypedMarkers(const oracle::EmittedStatement& statement, const BoundParameters& values) {
    std::string text;
    // Counts the markers outside quotes only, so that the n-th marker meets the n-th bound value.
    std::size_t occurrence = 0;
    // The quote character that is open, or 0 outside quotes. In "a = ? AND b = '?'" the first
    // marker gets a cast and the second is copied as plain text.
    char quote = 0;
    for (const char c : statement.sql) {
        if (quote) {
            quote = c == quote ? 0 : quote; // a doubled quote closes and reopens
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            // The count moves on even when the kind has no type name; such a marker stays a bare
            // '?'.
            if (const char* type = postgres::bindType(values.kind(occurrence++)).name) {
                text += "CAST(? AS ";
                text += type;
                text += ')';
                continue;
            }
        }
        text += c;
    }
    return QString::fromStdString(text);
}

} // namespace

OdbcConnection::OdbcConnection(EnvironmentHandle environment, ConnectionHandle connection,
                               ServerDialect dialect)
    : environment_(std::move(environment)), connection_(std::move(connection)), dialect_(dialect) {}

void OdbcConnection::fail(SQLSMALLINT handleType, SQLHANDLE handle) {
    // The records are read before connectionDead() asks the driver: a further ODBC call on the
    // same handle discards them.
    const std::vector<DiagnosticRecord> records = diagnostics(handleType, handle);
    if (saysConnectionLost(records) || connectionDead()) {
        alive_ = false;
        throw postgres::lostConnectionError();
    }
    throw statementError(records);
}

bool OdbcConnection::connectionDead() const {
    SQLUINTEGER dead = SQL_CD_FALSE;
    // An attribute that cannot be read counts as a live connection, so the caller reports the
    // original error.
    return succeeded(
               SQLGetConnectAttr(connection_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

// These statements go through run(), not execute(): they are already in the server's dialect, and
// the catalog that a translation needs is not there yet.
void OdbcConnection::startKitSession() {
    oracle::EmittedStatement logon;
    logon.sql = postgres::kLogonSql;
    try {
        run(logon, {});
    } catch (const DbError& e) {
        // A connection lost during the logon keeps its own error and is not taken for a missing
        // kit.
        if (!alive_)
            throw;
        // The kit's absence: the logon routine's schema or function is missing.
        throw e.nativeCode() == 942 || e.nativeCode() == 904
            ? postgres::oracleError(12514, QStringLiteral("TNS:listener does not currently know "
                                                          "of service requested in connect "
                                                          "descriptor"))
            : e;
    }
    // The server ends a statement or a lock wait past its limit (ServerTimeLimits.h), with the
    // same answers as through libpq.
    const ServerTimeLimits limits = ServerTimeLimits::fromEnvironment();
    // Both settings are in milliseconds, so 30 seconds becomes '30000'; the 64-bit product cannot
    // overflow. The last argument, false, makes them hold for the session: with true they would
    // end with this autocommitted statement.
    oracle::EmittedStatement timeLimits;
    timeLimits.sql = "SELECT set_config('statement_timeout', '" +
                     std::to_string(qint64(limits.statementSeconds) * 1000) +
                     "', false), set_config('lock_timeout', '" +
                     std::to_string(qint64(limits.lockWaitSeconds) * 1000) + "', false)";
    run(timeLimits, {});
    oracle::EmittedStatement catalogQuery;
    catalogQuery.sql = postgres::kCatalogSql;
    const DriverResult rows = run(catalogQuery, {});
    postgres::CatalogRows catalog;
    for (const std::vector<Value>& row : rows.rows) {
        const auto text = [&](std::size_t column) -> std::optional<std::string> {
            if (row.at(column).isMissing())
                return std::nullopt;
            return row.at(column).toString().toStdString();
        };
        postgres::CatalogRow read{*text(0), text(1), text(2)};
        // Type and modifier are read only for a row that names a table. They arrive as numbers,
        // and a double holds a 32-bit integer exactly.
        if (read.table) {
            read.type = static_cast<postgres::Oid>(row.at(3).toDouble());
            read.modifier = static_cast<int>(row.at(4).toDouble());
        }
        catalog.add(read);
    }
    // Assigned only once every row has been read, so a failure above leaves catalog_ as it was.
    catalog_ = catalog.catalog();
}

oracle::EmittedStatement OdbcConnection::translation(const QString& sql) {
    // The cache is asked by the SQL text alone. Dialect and catalog must therefore stay the same
    // once statements have been translated.
    return cache_.get(
        sql, [&](const std::string&) { return statementForServer(dialect_, sql, catalog_); });
}

DriverResult OdbcConnection::execute(const QString& sql, const std::vector<Parameter>& parameters) {
    if (!alive_)
        throw postgres::lostConnectionError();
    return run(translation(sql), parameters);
}

DriverResult OdbcConnection::run(const oracle::EmittedStatement& statement,
                                 const std::vector<Parameter>& parameters) {
    // Declared before the statement handle and so destroyed after it: ODBC reads bound buffers at
    // execution, not at binding, and they must still exist then.
    BoundParameters values(statement, parameters,
                           dialect_ == ServerDialect::Postgres ? SQL_WLONGVARCHAR : SQL_WVARCHAR);
    SQLHSTMT raw = SQL_NULL_HSTMT;
    // Without a statement handle, the diagnostics are on the connection.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection_.get(), &raw)))
        fail(SQL_HANDLE_DBC, connection_.get());
    const StatementHandle handle(raw);
    // Zero leaves the driver's own setting alone, as on PostgreSQL, where the server keeps the
    // limit.
    if (statementSeconds_ > 0)
        SQLSetStmtAttr(handle.get(), SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(statementSeconds_)), 0);
    values.bindTo(handle.get());
    // psqlODBC sends every value untyped, for the server to guess from the place; the
    // statement's text types them, as the libpq driver types its values.
    const QString text = dialect_ == ServerDialect::Postgres
                             ? withTypedMarkers(statement, values)
                             : QString::fromStdString(statement.sql);
    const SQLRETURN executed = SQLExecDirectW(handle.get(), wide(text), SQL_NTS);
    // SQL_NO_DATA: a searched UPDATE or DELETE that met no row.
    if (!succeeded(executed) && executed != SQL_NO_DATA)
        fail(SQL_HANDLE_STMT, handle.get());

    DriverResult delivered;
    SQLSMALLINT columnCount = 0;
    if (!succeeded(SQLNumResultCols(handle.get(), &columnCount)))
        fail(SQL_HANDLE_STMT, handle.get());
    // No columns means no result set, as after an UPDATE. A count that is unavailable, zero or
    // negative (ODBC gives -1 for unknown) leaves rowsAffected at its default.
    if (columnCount == 0) {
        SQLLEN affected = 0;
        if (executed != SQL_NO_DATA && succeeded(SQLRowCount(handle.get(), &affected)) &&
            affected > 0)
            delivered.rowsAffected = affected;
        return delivered;
    }
    try {
        const std::vector<ResultColumn> columns = describeColumns(handle.get(), columnCount);
        // The rows need each column's sqlType to be read; the result passes on only the
        // DriverColumn part.
        delivered.rows = fetchRows(handle.get(), columns);
        for (const ResultColumn& column : columns)
            delivered.columns.push_back(column.column);
    } catch (const DbError& e) {
        // The functions that read the result know nothing of the connection, so a loss in the
        // middle of a fetch is recognised here and marks the session as fail() does. Other errors
        // pass on unchanged, and the rows read so far are dropped.
        if (e.nativeCode() == postgres::kLostConnection || connectionDead()) {
            alive_ = false;
            throw postgres::lostConnectionError();
        }
        throw;
    }
    return delivered;
}

} // namespace r10::db::odbc
