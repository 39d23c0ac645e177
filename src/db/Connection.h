#pragma once

// A database connection: the database, user name and password to log on with, a list of named
// text parameters, and an after-connect hook for the session set-up.
//
//  - Storing a database, user name or password closes an open connection (the next statement
//    or open() logs on again with the new values and runs the hook again).
//  - A statement that finds the connection closed opens it first; that opening runs the hook
//    like any other. A session the driver reports lost counts as closed.
//  - Except during a run (beginRun() to endRun(): one report, one export, one command): a run
//    keeps the session it started with. A new session would have none of what the run wrote
//    (its IN lists, its settings), and the run would go on printing from half of its data; so a
//    session lost, or a connection closed, in the middle of a run fails that statement and every
//    later one of the run with ORA-03113, and the next run logs on again.
//  - The hook runs after every successful logon, with the connection already open. If it
//    throws, the connection stays open and the error reaches whoever opened it.
//  - Every statement commits on its own; there are no transactions.
//  - Every value of every result passes the type-mapping rules of TypeMapping.h.
//
// A report may run its coming statements on a second thread while it lays out pages: open(),
// close(), isOpen() and execute() take the connection's lock, so one statement runs at a time,
// whichever thread asks. The settings (database, user, password, parameters, hook) are changed
// on one thread, outside a report run.

#include "db/DbError.h"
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

    // Runs one statement in the server's dialect; opens the connection first when closed,
    // outside a run. `parameters` are the values of the statement's named parameters (names
    // upper case).
    ResultSet execute(const QString& sql, const std::vector<Parameter>& parameters);

    // The start of a run: logs on again when the session is gone (the start of a request is
    // where that belongs), then keeps this session until endRun(). Runs may nest (a run that
    // calls another routine which starts its own); the outermost end ends it. Throws what
    // open() throws, and then no run has started.
    void beginRun();
    void endRun();
    bool inRun() const;

    // beginRun() for a scope.
    class Run {
    public:
        explicit Run(Connection& connection) : connection_(connection) { connection.beginRun(); }
        ~Run() { connection_.endRun(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        Connection& connection_;
    };

private:
    // The error of a statement of a run whose session is gone.
    static DbError sessionLostDuringRun();

    std::unique_ptr<Driver> driver_;
    std::unique_ptr<DriverConnection> session_;
    QString database_;
    QString userName_;
    QString password_;
    std::vector<std::pair<QString, QString>> parameters_;
    AfterConnect afterConnect_;
    // Recursive: the after-connect hook runs statements while open() holds it.
    mutable std::recursive_mutex lock_;
    int runDepth_ = 0;
    // The run's session was lost: the run fails to its end, even if a statement would find
    // the connection open again.
    bool runSessionLost_ = false;
};

} // namespace r10::db
