#include "session/RolePassword.h"

#include "platform/OutputTarget.h"

#include <QFile>

#include <cstdio>
#include <mutex>
#include <set>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace r10::session {
namespace {

// A password file that other users may read is a secret shared with them. As ssh does for a
// private key, say so on stderr; unlike ssh the file is still used, since refusing would stop
// the plant's reports over a setting. Once per file and process, never with the content.
// Windows files carry ACLs instead of mode bits; there is nothing to check the same way.
void warnIfOpenToOthers(const QFile& file, const QString& path, const char* what) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (fstat(file.handle(), &status) != 0 || (status.st_mode & 077) == 0)
        return;
    static std::mutex mutex;
    static std::set<QString> warned;
    {
        const std::lock_guard lock(mutex);
        if (!warned.insert(path).second)
            return;
    }
    std::fprintf(stderr,
                 "r10: warning: the %s file %s can be read by other users (permissions "
                 "%04o); make it readable by its owner only (chmod 600)\n",
                 what, QFile::encodeName(path).constData(),
                 static_cast<unsigned>(status.st_mode & 07777));
    std::fflush(stderr);
#else
    Q_UNUSED(file);
    Q_UNUSED(path);
    Q_UNUSED(what);
#endif
}

} // namespace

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
    warnIfOpenToOthers(file, path, what);
    // An input from now on: no output of this process may replace the secret.
    platform::protectFromOutput(path);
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
