#pragma once

// The interface every database driver implements. A driver knows how to log on to one kind of
// server and run a statement there; the Connection above it adds parameters, the after-connect
// set-up, automatic opening and the type-mapping rules. One folder per driver (sqlite/ for the
// embedded plant database).

#include "db/FieldType.h"
#include "db/Value.h"

#include <QString>

#include <memory>
#include <vector>

namespace r10::db {

// A named parameter value. Names are upper case, without the colon.
struct Parameter {
    QString name;
    Value value;
};

struct DriverColumn {
    QString name; // as the server names the column
    ServerType type;
};

// What a statement returns, before type mapping: one Value per column per row, as the driver
// reads them (integers as Int64, numbers as Float64, text as WideText, binary as Bytes, NULL).
struct DriverResult {
    std::vector<DriverColumn> columns; // empty for a statement that yields no rows
    std::vector<std::vector<Value>> rows;
    qint64 rowsAffected = 0;
};

// A logged-on session. Each statement runs and commits on its own; nothing of it stays open
// between calls. Failures throw DbError with the server's message.
class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    // Runs `sql` (the server's dialect) with `parameters`: every parameter the statement names,
    // matched by name without regard to case; a name without a value binds NULL.
    virtual DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) = 0;

    // False once the session is known to be gone (the server dropped the connection): the
    // Connection then logs on again, with its after-connect set-up, before the next statement.
    virtual bool isAlive() const { return true; }
};

class Driver {
public:
    virtual ~Driver() = default;

    // Logs on. Throws DbError (wrong credentials, unknown database, ...); nothing stays open
    // then.
    virtual std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                                   const QString& password) = 0;
};

} // namespace r10::db
