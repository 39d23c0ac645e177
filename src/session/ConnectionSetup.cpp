#include "session/ConnectionSetup.h"

#include "session/DataModule.h"

#include "platform/OutputTarget.h"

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
    platform::protectFromOutput(path); // an input: no output of this process may replace it
    // A connection text is a few lines; anything beyond a megabyte is not one.
    const QByteArray bytes = file.read(1 << 20);
    // A file saved by an editor as UTF-8 says so with a byte-order mark; anything else is in
    // the host's code page.
    const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Mark))
        return parseConnectionText(QString::fromUtf8(bytes.mid(utf8Mark.size())));
    return parseConnectionText(decodeAnsi(std::string_view(bytes.constData(), bytes.size())));
}

} // namespace r10::session
