/*
 * Builds the demo day in a temporary embedded database, then installs the kit and copies the rows
 * over one server connection. Generation comes first, so a failure there never touches the server
 * and no role lock is held meanwhile.
 */
#include "plantdb/postgres/DemoServer.h"

#include "plantdb/Schema.h"
#include "plantdb/postgres/ServerKit.h"

#include <QDir>
#include <QTemporaryDir>

namespace r10::plantdb::postgres {

demo::DemoSummary loadDemoDay(const std::string& uri, const demo::DemoOptions& options) {
    const Credentials& credentials = options.credentials;
    if (credentials.user.empty() || credentials.password.empty() ||
        credentials.rolePassword.empty())
        throw demo::DemoError(
            "the demo database needs a user name, a password and the role password");

    // The day is generated exactly as for a file, into a scratch file, then copied.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw demo::DemoError("cannot create a scratch folder for the demo day");
    // Declared after the scratch folder and so destroyed before it, while its file still exists.
    const PlantDatabase day =
        PlantDatabase::create(QDir(scratch.path()).filePath("day.db").toStdString(), credentials);
    demo::DemoSummary summary = demo::fillDemoDay(day, options);

    const ServerKit kit = ServerKit::connect(uri);
    // Outside the try block: if BEGIN fails, there is nothing to roll back.
    kit.execute("BEGIN");
    try {
        // Taken before the schema check and held until COMMIT or ROLLBACK.
        kit.lockServerRoles();
        if (kit.hasPlantSchema()) {
            if (!options.replace)
                throw demo::DemoError(
                    "the server's database already holds a plant database (use --force to "
                    "replace it)");
            kit.dropPlantSchema();
        }
        kit.install();
        kit.setUser(credentials.user, credentials.password);
        kit.setRolePassword(kRoleName, credentials.rolePassword);
        kit.copyPlantTables(day.handle());
        kit.execute("ANALYZE");
        kit.execute("COMMIT");
    } catch (...) {
        // The rollback's own result is ignored so that the first error reaches the caller.
        const PgResultHandle rollback(PQexec(kit.handle(), "ROLLBACK"));
        throw;
    }
    return summary;
}

} // namespace r10::plantdb::postgres
