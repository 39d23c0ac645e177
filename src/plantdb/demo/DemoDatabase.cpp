// Creating the demo database file and its connection file.

#include "plantdb/demo/DemoGenerator.h"

#include "platform/FileWriteError.h"
#include "platform/OutputTarget.h"
#include "platform/SafeFileWriter.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>

namespace r10::plantdb::demo {
namespace {

QString qPath(const std::string& path) {
    return QString::fromUtf8(path.c_str());
}

// Removes a file and SQLite's journal beside it.
void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

// The connection text as the host writes it, in Windows-1252, which is what the module's reader
// decodes. Refuses values the reader could never give back: a line break splits the line, blanks
// and control characters at either end are trimmed away, and some characters have no byte in
// the code page.
QByteArray connectionText(const QString& database, const Credentials& credentials) {
    const struct {
        const char* what;
        QString value;
    } values[] = {
        {"the database path", database},
        {"the user name", QString::fromStdString(credentials.user)},
        {"the password", QString::fromStdString(credentials.password)},
    };
    QString text;
    const char* const keys[] = {"SERVER NAME=", "USER NAME=", "PASSWORD="};
    for (int i = 0; i < 3; ++i) {
        const QString& value = values[i].value;
        const std::string what = values[i].what;
        for (QChar c : value)
            if (c == u'\n' || c == u'\r')
                throw DemoError(what + " must not hold a line break");
        if (value.front().unicode() <= 0x20 || value.back().unicode() <= 0x20)
            throw DemoError(what + " must not begin or end with a blank or a control character "
                                   "(the connection text drops them)");
        text += QLatin1String(keys[i]) + value + u'\n';
    }
    text += QStringLiteral("DEFAULT COMPANY=1\n");
    const std::optional<QByteArray> bytes = platform::encodeWindows1252(text);
    if (!bytes)
        throw DemoError("the connection file is written in Windows-1252, as the host writes it, "
                        "and the database path, user name or password holds a character it "
                        "cannot hold");
    return *bytes;
}

} // namespace

std::string connectionFilePath(const std::string& databasePath) {
    const QFileInfo info(qPath(databasePath));
    const QString name = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.absolutePath()).filePath(name + ".conn").toStdString();
}

DemoSummary createDemoDatabase(const std::string& path, const DemoOptions& options) {
    const Credentials& credentials = options.credentials;
    if (credentials.user.empty() || credentials.password.empty())
        throw DemoError("the demo database needs a user name and a password");
    if (credentials.rolePassword.empty())
        throw DemoError("the demo database needs the role password");
    if (path.empty())
        throw DemoError("the demo database needs a file name");
    const QString database = QFileInfo(qPath(path)).absoluteFilePath();
    const QString connection = qPath(connectionFilePath(path));
    if (database == connection)
        throw DemoError("the database file must not be named like its connection file (.conn)");
    if (!options.replace) {
        for (const QString& existing : {database, connection})
            if (QFileInfo::exists(existing))
                throw DemoError(existing.toStdString() +
                                " already exists (use --force to replace it)");
    }
    if (!QFileInfo(QFileInfo(database).absolutePath()).isDir())
        throw DemoError("the folder of " + database.toStdString() + " does not exist");
    const QByteArray text = connectionText(database, credentials);
    try {
        for (const QString& target : {database, connection})
            platform::checkOutputTarget(target);
    } catch (const platform::FileWriteError& e) {
        throw DemoError(e.what());
    }

    // Build under a temporary name in the same folder, then rename: a failure never leaves a
    // half-made database, and an existing one stays until the new one is complete.
    QString building;
    {
        QTemporaryFile reserve(database + ".XXXXXX.partial");
        if (!reserve.open())
            throw DemoError("cannot create a file beside " + database.toStdString());
        building = reserve.fileName();
    }
    DemoSummary summary;
    try {
        const PlantDatabase plant = PlantDatabase::create(building.toStdString(), credentials);
        summary = fillDemoDay(plant, options);
    } catch (...) {
        removeDatabaseFiles(building);
        throw;
    }
    // The connection file is complete before the database moves into place, so that the two
    // are replaced together or, short of a failing rename, not at all.
    try {
        platform::SafeFileWriter connectionFile(connection, platform::FileAccess::OwnerOnly);
        connectionFile.write(text);
        platform::replaceWithFinishedFile(building, database, platform::FileAccess::OwnerOnly);
        connectionFile.commit();
    } catch (const platform::FileWriteError& e) {
        removeDatabaseFiles(building);
        throw DemoError(e.what());
    }
    summary.databasePath = database.toStdString();
    summary.connectionPath = connection.toStdString();
    return summary;
}

} // namespace r10::plantdb::demo
