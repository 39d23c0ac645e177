#include "db/odbc/OdbcDriver.h"

#include "db/ServerTimeLimits.h"

#include "db/odbc/ConnectionText.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/OdbcConnection.h"

#include <algorithm>
#include <array>

namespace r10::db::odbc {
namespace {

// Overwrites the text (it held the password) before it is freed.
struct WipedText {
    QString text;
    ~WipedText() { text.fill(QLatin1Char(' ')); }
};

QString serverName(SQLHDBC connection) {
    std::array<SQLWCHAR, 256> name{};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfoW(connection, SQL_DBMS_NAME, name.data(),
                               static_cast<SQLSMALLINT>(sizeof(name)), &length)))
        return {};
    const auto units = std::min<qsizetype>(length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)),
                                           static_cast<qsizetype>(name.size()) - 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name.data()), units);
}

} // namespace

std::unique_ptr<DriverConnection> OdbcDriver::open(const QString& database, const QString& user,
                                                   const QString& password) {
    if (password.isEmpty())
        throw DbError(QStringLiteral("ORA-01005: null password given; logon denied"), 1005);
#ifndef _WIN32
    try {
        loadDriverManager();
    } catch (const std::runtime_error& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
#endif
    // psqlODBC connects through libpq and keeps libpq's socket: the keepalives and the TCP user
    // timeout set on it give up a connection that stops answering within the connection time
    // limit (ServerTimeLimits.h), as the libpq driver's do. They come first, so that settings
    // of the plant's own in SERVER NAME win; other drivers ignore the attribute.
    const ServerTimeLimits limits = ServerTimeLimits::fromEnvironment();
    const int seconds = limits.connectionSeconds;
    const WipedText text{
        QStringLiteral("pqopt={keepalives=1 keepalives_idle=%1 keepalives_interval=%2 "
                       "keepalives_count=3 tcp_user_timeout=%3};")
            .arg(std::max(1, seconds / 3))
            .arg(std::max(1, seconds / 9))
            .arg(qint64(seconds) * 1000) +
        connectionString(database, user, password)};

    SQLHENV rawEnvironment = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &rawEnvironment)))
        throw DbError(QStringLiteral("the ODBC driver manager could not be started"));
    EnvironmentHandle environment(rawEnvironment);
    SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION,
                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    SQLHDBC rawConnection = SQL_NULL_HDBC;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment.get(), &rawConnection)))
        throw statementError(diagnostics(SQL_HANDLE_ENV, environment.get()));
    // A logon, and any request other than a statement, that the server leaves unanswered ends
    // within the connection time limit (ServerTimeLimits.h).
    SQLSetConnectAttr(
        rawConnection, SQL_ATTR_LOGIN_TIMEOUT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::min(10, limits.connectionSeconds))),
        0);
    SQLSetConnectAttr(rawConnection, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits.connectionSeconds)),
                      0);
    const SQLRETURN connected = SQLDriverConnectW(rawConnection, nullptr, wide(text.text), SQL_NTS,
                                                  nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!succeeded(connected)) {
        const DbError error = logonError(diagnostics(SQL_HANDLE_DBC, rawConnection), password);
        SQLFreeHandle(SQL_HANDLE_DBC, rawConnection);
        throw error;
    }
    ConnectionHandle connection(rawConnection);
    // Each statement commits on its own, as the module expects of every driver.
    if (!succeeded(SQLSetConnectAttr(
            connection.get(), SQL_ATTR_AUTOCOMMIT,
            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0)))
        throw statementError(diagnostics(SQL_HANDLE_DBC, connection.get()));
    const QString name = serverName(connection.get());
    const std::optional<ServerDialect> dialect = dialectOfServer(name);
    if (!dialect)
        throw DbError(QStringLiteral("The ODBC data source leads to a %1 server; the module "
                                     "works with the plant's server and PostgreSQL only")
                          .arg(name.isEmpty() ? QStringLiteral("unknown") : name));
    auto session =
        std::make_unique<OdbcConnection>(std::move(environment), std::move(connection), *dialect);
    if (*dialect == ServerDialect::Postgres)
        session->startKitSession();
    else
        session->setStatementTimeLimit(limits.statementSeconds);
    return session;
}

} // namespace r10::db::odbc
