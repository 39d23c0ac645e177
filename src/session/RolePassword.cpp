#include "session/RolePassword.h"

#include <QFile>

namespace r10::session {

QString readRolePassword() {
    const QString direct = qEnvironmentVariable("R10_ROLE_PASSWORD");
    if (!direct.isEmpty())
        return direct;

    const QString path = qEnvironmentVariable("R10_ROLE_PASSWORD_FILE");
    if (path.isEmpty())
        throw SettingError("The database role password is not set: set R10_ROLE_PASSWORD or "
                           "R10_ROLE_PASSWORD_FILE.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingError("The database role password file cannot be read: " + path.toStdString() +
                           " (" + file.errorString().toStdString() + ")");
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw SettingError("The database role password file is empty: " + path.toStdString());
    return QString::fromUtf8(line);
}

QString setRoleStatement(const QString& role, const QString& password) {
    if (password.isEmpty())
        throw SettingError("The database role password is empty.");
    for (QChar c : password) {
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw SettingError("The database role password holds a character that cannot be "
                               "sent to the server (a double quote or a control character).");
    }
    return QStringLiteral("SET ROLE ") + role + QStringLiteral(" IDENTIFIED BY \"") + password +
           u'"';
}

} // namespace r10::session
