/*
 * Turns the URI that the server fixture leaves on disk into one demo day held twice, in a database
 * on that server and in an embedded file. The first get() builds both copies and later calls
 * return the same object. Building reads the URI, creates a database named after the process id,
 * and derives from it a superuser URI and one without a user, which connection() and odbcName()
 * use. Check available() before get(), which throws when there is no URI.
 */
#include "postgres/PlantServer.h"

#include "db/postgres/LibpqDriver.h"
#include "plantdb/postgres/DemoServer.h"
#include "plantdb/postgres/ServerKit.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace r10::postgres::test {
namespace {

constexpr const char* kDatabase = "plant";

} // namespace

std::string withDatabase(const std::string& uri, const std::string& database) {
    // The question mark is part of the match, so the URI must carry a query string: with test_42,
    // .../plant?host=x becomes .../test_42?host=x.
    const auto slash = uri.find("/" + std::string(kDatabase) + "?");
    if (slash == std::string::npos)
        throw std::runtime_error("unexpected fixture URI: " + uri);
    return uri.substr(0, slash + 1) + database +
           uri.substr(slash + 1 + std::string(kDatabase).size());
}

std::optional<std::string> fixtureUri(std::string& why) {
    const QString dir = qEnvironmentVariable("R10_PLANT_SERVER_DIR");
    if (dir.isEmpty()) {
        why = "R10_PLANT_SERVER_DIR is not set (run the server tests through CTest)";
        return std::nullopt;
    }
    QFile uri(dir + "/uri");
    if (!uri.open(QIODevice::ReadOnly)) {
        // The reason file is optional, and why is written only on the paths that return nullopt.
        QFile reason(dir + "/unavailable");
        why = reason.open(QIODevice::ReadOnly)
                  ? "the plant server did not start: " + reason.readAll().trimmed().toStdString()
                  : "the plant server fixture left no URI in " + dir.toStdString();
        return std::nullopt;
    }
    return uri.readAll().trimmed().toStdString();
}

bool DemoServer::available() {
    std::string why;
    return fixtureUri(why).has_value();
}

std::string DemoServer::unavailableReason() {
    std::string why;
    fixtureUri(why);
    return why;
}

const DemoServer& DemoServer::get() {
    static const DemoServer server;
    return server;
}

DemoServer::DemoServer() {
    std::string why;
    const std::optional<std::string> uri = fixtureUri(why);
    if (!uri)
        throw std::runtime_error(why);
    serverDir_ = qEnvironmentVariable("R10_PLANT_SERVER_DIR");

    // A database of this test program's own, so test programs never share rows.
    const std::string database = "test_" + std::to_string(QCoreApplication::applicationPid());
    {
        // Process ids get reused, so a leftover database of the same name is dropped first, even
        // with sessions on it. PostgreSQL refuses both statements inside a transaction block,
        // hence two separate calls.
        const auto admin = plantdb::postgres::ServerKit::connect(*uri);
        admin.execute("DROP DATABASE IF EXISTS \"" + database + "\" WITH (FORCE)");
        admin.execute("CREATE DATABASE \"" + database + "\"");
    }
    adminUri_ = withDatabase(*uri, database);
    const std::string moduleUri = adminUri_.substr(0, adminUri_.find("://") + 3) +
                                  adminUri_.substr(adminUri_.find('/', adminUri_.find("://") + 3));
    moduleUri_ = QString::fromStdString(moduleUri);

    // Both loaders get the same options, so the two copies can be compared row by row.
    options_.date = QDate(2026, 3, 17);
    options_.head = 60;
    options_.seed = 11;
    options_.credentials = kServerCredentials;
    plantdb::postgres::loadDemoDay(adminUri_, options_);
    embeddedPath_ = files_.file("plant.db").toStdString();
    plantdb::demo::createDemoDatabase(embeddedPath_, options_);
}

QString DemoServer::odbcName() const {
    const QUrl url(moduleUri_);
    const QUrlQuery query(url);
    // No log settings here: the module turns psqlODBC's logs off itself.
    return QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3")
        .arg(query.queryItemValue(QStringLiteral("host")),
             query.hasQueryItem(QStringLiteral("port"))
                 ? query.queryItemValue(QStringLiteral("port"))
                 : QStringLiteral("5432"),
             url.path().mid(1));
}

std::unique_ptr<db::Connection> DemoServer::connection(bool setUp) const {
    auto connection = std::make_unique<db::Connection>(
        std::make_unique<db::postgres::LibpqDriver>(db::postgres::LibpqDriver::Dialect::Postgres));
    connection->setDatabase(moduleUri_);
    connection->setUserName(QString::fromStdString(kServerCredentials.user));
    connection->setPassword(QString::fromStdString(kServerCredentials.password));
    // The role password goes in as a bound value, so it is not part of the SQL text.
    if (setUp)
        connection->setAfterConnect([](db::Connection& c) {
            c.execute(R"(SELECT "KAVRO_SERVER"."SET_ROLE"('KAVRO_USER', :PASSWORD))",
                      {{"PASSWORD",
                        db::Value::text(QString::fromStdString(kServerCredentials.rolePassword))}});
            c.execute(R"(SELECT "KAVRO"."SET_NLS_PARAMETERS"())", {});
        });
    return connection;
}

} // namespace r10::postgres::test
