/*
 * Opens a session on a PostgreSQL server and hands it over as a LibpqConnection. The steps of open
 * build on one another: the arguments are checked, libpq is loaded, the connection is made with
 * its limits, the logon function runs, and last the catalog is read when statements need
 * translation. A failure at one of these steps throws, so the caller gets a session that is logged
 * on or none.
 */
#include "db/postgres/LibpqDriver.h"

#include "db/ServerTimeLimits.h"

#include "db/postgres/BoundedAnswer.h"
#include "db/postgres/CatalogQuery.h"
#include "db/postgres/LibpqConnection.h"
#include "db/postgres/ServerCatalog.h"
#include "db/postgres/ServerErrors.h"
#include "plantdb/postgres/ServerKit.h"

#include <algorithm>
#include <array>

namespace r10::db::postgres {

using plantdb::postgres::PgConnHandle;
using plantdb::postgres::PgResultHandle;

bool isPostgresDatabase(const QString& database) {
    return plantdb::postgres::isServerUri(database.toStdString());
}

std::unique_ptr<DriverConnection> LibpqDriver::open(const QString& database, const QString& user,
                                                    const QString& password) {
    if (!isPostgresDatabase(database))
        throw DbError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"),
            12154);
    // libpq treats an empty password as not given and would look for one in the environment or a
    // password file, so it is refused here.
    if (password.isEmpty())
        throw DbError(QStringLiteral("ORA-01005: null password given; logon denied"), 1005);
    // This has to come before the first PQ call below.
    try {
        plantdb::postgres::loadLibpq();
    } catch (const std::runtime_error& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
    // These byte arrays own the text that the values array points into, so they must live until
    // PQconnectdbParams has returned.
    const QByteArray uri = database.toUtf8();
    const QByteArray name = user.toUpper().toUtf8();
    const QByteArray secret = password.toUtf8();
    // The URI gives the server and database; the user and password given here win over any in
    // it. Dates travel in ISO form and floats with all their digits. The server ends a statement
    // or a lock wait that runs past its limit; TCP keepalives and the TCP user timeout give up a
    // connection that stops answering (ServerTimeLimits.h).
    const ServerTimeLimits limits = ServerTimeLimits::fromEnvironment();
    // PostgreSQL reads both timeouts in milliseconds: 60 seconds become 60000. Widening to qint64
    // before multiplying keeps a large number of seconds from overflowing an int.
    const QByteArray options =
        QStringLiteral("-c DateStyle=ISO -c extra_float_digits=3 -c statement_timeout=%1 "
                       "-c lock_timeout=%2")
            .arg(qint64(limits.statementSeconds) * 1000)
            .arg(qint64(limits.lockWaitSeconds) * 1000)
            .toLatin1();
    const int connection = limits.connectionSeconds;
    // A connection limit of 30 gives 10 seconds to connect, a limit of 5 gives 5.
    const QByteArray connectTimeout = QByteArray::number(std::min(connection, 10));
    // With a connection limit of 30 seconds, probes start after 10 idle seconds and repeat every
    // 3, and the user timeout is 30000 ms. The lower bound of 1 matters for small limits, because
    // 0 would mean the system's default.
    const QByteArray keepaliveIdle = QByteArray::number(std::max(1, connection / 3));
    const QByteArray keepaliveInterval = QByteArray::number(std::max(1, connection / 9));
    const QByteArray userTimeout = QByteArray::number(qint64(connection) * 1000);
    // Keys and values are matched by position, and the first null key ends the list. The URI comes
    // first because libpq lets a later key win over what it sets.
    const std::array<const char*, 14> keys = {"dbname",
                                              "user",
                                              "password",
                                              "options",
                                              "client_encoding",
                                              "application_name",
                                              "connect_timeout",
                                              "keepalives",
                                              "keepalives_idle",
                                              "keepalives_interval",
                                              "keepalives_count",
                                              "tcp_user_timeout",
                                              nullptr,
                                              nullptr};
    const std::array<const char*, 14> values = {uri.constData(),
                                                name.constData(),
                                                secret.constData(),
                                                options.constData(),
                                                "UTF8",
                                                "r10",
                                                connectTimeout.constData(),
                                                "1",
                                                keepaliveIdle.constData(),
                                                keepaliveInterval.constData(),
                                                "3",
                                                userTimeout.constData(),
                                                nullptr,
                                                nullptr};
    // The 1 makes libpq expand dbname as a URI. A failed connection usually still comes back as an
    // object that holds the error, so the status is tested as well as the handle.
    PgConnHandle conn(PQconnectdbParams(keys.data(), values.data(), 1));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        throw logonError(conn.get());
    // Notices (an identifier cut to the server's length, ...) are the server's remarks, not the
    // module's output.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    // The session's private objects (CLAUSULA_IN).
    const PgResultHandle logon(execBounded(conn.get(), kLogonSql, answerTimeLimit(limits)));
    // The handle is empty when the statement could not be sent. A lost connection is told apart
    // from a refusal by the server, whose SQLSTATE and message go to logonStatementError.
    if (!logon || PQresultStatus(logon.get()) != PGRES_TUPLES_OK) {
        if (PQstatus(conn.get()) == CONNECTION_BAD)
            throw statementError(conn.get(), logon.get());
        const char* state = logon ? PQresultErrorField(logon.get(), PG_DIAG_SQLSTATE) : nullptr;
        const char* primary =
            logon ? PQresultErrorField(logon.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        throw logonStatementError(QString::fromLatin1(state ? state : ""),
                                  QString::fromUtf8(primary ? primary : "").trimmed());
    }
    if (dialect_ == Dialect::Postgres)
        return std::make_unique<LibpqConnection>(std::move(conn), std::nullopt,
                                                 answerTimeLimit(limits));
    // Read after the logon statement, since the query looks for the session's CLAUSULA_IN, and
    // before conn is moved away.
    oracle::Catalog catalog = readServerCatalog(conn.get(), answerTimeLimit(limits));
    return std::make_unique<LibpqConnection>(std::move(conn), std::move(catalog),
                                             answerTimeLimit(limits));
}

} // namespace r10::db::postgres
