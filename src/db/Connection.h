#pragma once

// A database connection: the database, user name and password to log on with, a list of named
// text parameters, and an after-connect hook for the session set-up.
//
//  - Storing a database, user name or password closes an open connection (the next statement
//    or open() logs on again with the new values and runs the hook again).
//  - A statement that finds the connection closed opens it first; that opening runs the hook
//    like any other. A session the driver reports lost counts as closed.
//  - The hook runs after every successful logon, with the connection already open. If it
//    throws, the connection stays open and the error reaches whoever opened it.
//  - Every statement commits on its own; there are no transactions.
//  - Every value of every result passes the type-mapping rules of TypeMapping.h.
//
// A report may run its coming statements on a second thread while it lays out pages: open(),
// close(), isOpen() and execute() take the connection's lock, so one statement runs at a time,
// whichever thread asks. The settings (database, user, password, parameters, hook) are changed
// on one thread, outside a report run.

#include "db/Driver.h"
#include "db/ResultSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace r10::db {

class Connection {
public:
    using AfterConnect = std::function<void(Connection&)>;

    explicit Connection(std::unique_ptr<Driver> driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setDatabase(const QString& database);
    const QString& database() const { return database_; }
    void setUserName(const QString& userName);
    const QString& userName() const { return userName_; }
    void setPassword(const QString& password);

    // Named text parameters ("DEFAULT COMPANY"). Names match without regard to case; storing
    // an empty value removes the parameter; reading a missing one gives an empty text.
    void setParameter(const QString& name, const QString& value);
    QString parameter(const QString& name) const;
    bool hasParameter(const QString& name) const;
    QStringList parameterNames() const;

    void setAfterConnect(AfterConnect hook);

    // Logs on (nothing happens when already open) and runs the after-connect hook. Throws
    // DbError when the logon fails (the connection stays closed) and whatever the hook throws
    // (the connection stays open).
    void open();
    void close();
    bool isOpen() const;

    // Runs one statement in the server's dialect; opens the connection first when closed.
    // `parameters` are the values of the statement's named parameters (names upper case).
    ResultSet execute(const QString& sql, const std::vector<Parameter>& parameters);

private:
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<DriverConnection> session_;
    QString database_;
    QString userName_;
    QString password_;
    std::vector<std::pair<QString, QString>> parameters_;
    AfterConnect afterConnect_;
    // Recursive: the after-connect hook runs statements while open() holds it.
    mutable std::recursive_mutex lock_;
};

} // namespace r10::db
