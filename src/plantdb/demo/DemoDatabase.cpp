// Creating the demo database file and its connection file.

#include "plantdb/demo/DemoGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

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

void writeConnectionFile(const QString& path, const std::string& text) {
    QFile::remove(path);
    QFile file(path);
    // Created new and closed to everyone but its owner before the password goes in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.flush())
        throw DemoError("cannot write the connection file " + path.toStdString() + ": " +
                        file.errorString().toStdString());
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
    std::error_code error;
    std::filesystem::rename(building.toStdString(), database.toStdString(), error);
    if (error) {
        removeDatabaseFiles(building);
        throw DemoError("cannot move the new database to " + database.toStdString() + ": " +
                        error.message());
    }

    writeConnectionFile(connection, "SERVER NAME=" + database.toStdString() + "\n" +
                                        "USER NAME=" + credentials.user + "\n" + "PASSWORD=" +
                                        credentials.password + "\n" + "DEFAULT COMPANY=1\n");
    summary.databasePath = database.toStdString();
    summary.connectionPath = connection.toStdString();
    return summary;
}

} // namespace r10::plantdb::demo
