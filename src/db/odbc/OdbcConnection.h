#pragma once

// One logged-on session of the ODBC driver (see OdbcDriver.h).

#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"
#include "db/oracle/Catalog.h"
#include "db/oracle/EmittedStatement.h"
#include "db/oracle/TranslationCache.h"

namespace r10::db::odbc {

// The dialect the server at the other end speaks.
enum class ServerDialect { PlantServer, Postgres };

// The dialect of a server by its SQL_DBMS_NAME; nullopt for one the module does not serve.
std::optional<ServerDialect> dialectOfServer(const QString& dbmsName);

// `sql` (the module's statement) as the server of `dialect` gets it, with '?' markers.
// `catalog` is needed for PostgreSQL only.
oracle::EmittedStatement statementForServer(ServerDialect dialect, const QString& sql,
                                            const oracle::Catalog& catalog);

class OdbcConnection : public DriverConnection {
public:
    OdbcConnection(EnvironmentHandle environment, ConnectionHandle connection,
                   ServerDialect dialect);

    // Runs the kit's logon routine, sets the session's time limits and reads the catalog
    // (PostgreSQL only).
    void startKitSession();

    // The longest a statement may run; the driver cancels it then (the plant's server). On
    // PostgreSQL the server's own limits are set by startKitSession instead.
    void setStatementTimeLimit(int seconds) { statementSeconds_ = seconds; }

    DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) override;
    bool isAlive() const override { return alive_; }

private:
    oracle::EmittedStatement translation(const QString& sql);
    // Runs a statement already in the server's dialect.
    DriverResult run(const oracle::EmittedStatement& statement,
                     const std::vector<Parameter>& parameters);
    // Asks the driver whether the connection is gone.
    bool connectionDead() const;
    [[noreturn]] void fail(SQLSMALLINT handleType, SQLHANDLE handle);

    EnvironmentHandle environment_;
    ConnectionHandle connection_;
    ServerDialect dialect_;
    oracle::Catalog catalog_;
    oracle::TranslationCache<oracle::EmittedStatement> cache_;
    bool alive_ = true;
    int statementSeconds_ = 0; // 0: none
};

} // namespace r10::db::odbc
