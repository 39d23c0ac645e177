#include "session/RolePassword.h"

#include <QFile>

#include <cstdio>

namespace r10::session {

QString readSecretSetting(const char* variable, const char* fileVariable, const char* what) {
    const QString direct = qEnvironmentVariable(variable);
    if (!direct.isEmpty())
        return direct;
    const QString path = qEnvironmentVariable(fileVariable);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingError(std::string("The ") + what + " file cannot be read: " +
                           path.toStdString() + " (" + file.errorString().toStdString() + ")");
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        std::fprintf(stderr,
                     "warning: the %s file %s can be read by other users; allow only its "
                     "owner (chmod 600)\n",
                     what, path.toLocal8Bit().constData());
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw SettingError(std::string("The ") + what + " file is empty: " + path.toStdString());
    return QString::fromUtf8(line);
}

QString readRolePassword() {
    const QString password =
        readSecretSetting("R10_ROLE_PASSWORD", "R10_ROLE_PASSWORD_FILE", "database role password");
    if (password.isEmpty())
        throw SettingError("The database role password is not set: set R10_ROLE_PASSWORD or "
                           "R10_ROLE_PASSWORD_FILE.");
    return password;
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
