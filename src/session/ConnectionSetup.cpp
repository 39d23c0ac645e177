#include "session/ConnectionSetup.h"

#include "session/DataModule.h"

#include <QFile>

#include <stdexcept>

namespace r10::session {

void connectWith(DataModule& library, const ConnectionValues& values) {
    db::Connection& connection = library.mainConnection();
    connection.close();
    connection.setDatabase(values.serverName);
    connection.setUserName(values.userName);
    connection.setPassword(values.password);
    connection.setParameter(QStringLiteral("DEFAULT COMPANY"), values.defaultCompany);
    connection.open();
}

ConnectionValues readConnectionFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the connection file " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    // A connection text is a few lines; anything beyond a megabyte is not one.
    const QByteArray bytes = file.read(1 << 20);
    return parseConnectionText(decodeAnsi(std::string_view(bytes.constData(), bytes.size())));
}

} // namespace r10::session
