#pragma once

// The driver for the embedded plant database (one SQLite file played by plantdb).
//
// The database name is the file's path, optionally written "sqlite:<path>". Logging on never
// creates a file: a missing one fails with the server's "could not resolve" error. At logon the
// driver reads the catalog the translator needs (tables, schemas, DATE columns); every
// statement is translated from the server's dialect (translations are cached by text unless
// they hold a secret), run, and its columns typed from their declared server types, the
// translator's hints, or failing both, their values. Engine errors become DbError in the
// server's style where the meaning is clear ("no such table" -> ORA-00942, an authorisation
// denial -> ORA-01031); server-function errors keep their "ORA-" text.

#include "db/Driver.h"
#include "db/sqlite/EmbeddedServer.h"

#include <memory>

namespace r10::db::sqlite {

class EmbeddedDriver : public Driver {
public:
    EmbeddedDriver(Logon logon, Translate translate);

    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override;

private:
    Logon logon_;
    Translate translate_;
};

// The driver wired to the real embedded server (plantdb::ServerSession) and translator.
std::unique_ptr<Driver> createEmbeddedDriver();

} // namespace r10::db::sqlite
