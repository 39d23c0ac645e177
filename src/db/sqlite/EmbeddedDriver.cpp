#include "db/sqlite/EmbeddedDriver.h"

#include "db/DbError.h"
#include "db/sqlite/EmbeddedCatalog.h"
#include "db/sqlite/EmbeddedConnection.h"
#include "platform/OutputTarget.h"

#include <QFileInfo>

namespace r10::db::sqlite {

namespace {

const QLatin1String pathPrefix("sqlite:");

} // namespace

EmbeddedDriver::EmbeddedDriver(Logon logon, Translate translate)
    : logon_(std::move(logon)), translate_(std::move(translate)) {}

std::unique_ptr<DriverConnection> EmbeddedDriver::open(const QString& database, const QString& user,
                                                       const QString& password) {
    QString path = database;
    if (path.startsWith(pathPrefix, Qt::CaseInsensitive))
        path = path.mid(pathPrefix.size());
    // The engine would create a missing file; the server answers as for an unknown service.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"),
            12154);
    // The database is an input of this process: no report or picture may be written over it.
    platform::protectFromOutput(path);
    std::unique_ptr<ServerLink> link =
        logon_(path.toStdString(), user.toStdString(), password.toStdString());
    Catalog catalog = readCatalog(link->handle());
    return std::make_unique<EmbeddedConnection>(std::move(link), std::move(catalog), translate_);
}

} // namespace r10::db::sqlite
