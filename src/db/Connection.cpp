/*
 * Keeps one driver session and decides before each statement whether to use it, replace it or
 * refuse. Outside a run, execute drops a session that has died and logs on again through open,
 * which also runs the hook. Inside a run a lost session fails the statement, and a flag keeps the
 * later ones failing until the outermost endRun.
 */
#include "db/Connection.h"

#include "db/DbError.h"
#include "db/TypeMapping.h"

#include <algorithm>

namespace r10::db {

Connection::Connection(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {}

Connection::~Connection() = default;

void Connection::setDatabase(const QString& database) {
    // Closes even when the new value equals the old one. During a run this makes the next
    // statement fail.
    close();
    database_ = database;
}

void Connection::setUserName(const QString& userName) {
    close();
    userName_ = userName;
}

void Connection::setPassword(const QString& password) {
    close();
    password_ = password;
}

// Leaves the session open. Replacing a value keeps the entry's position and the spelling its name
// was first stored with.
void Connection::setParameter(const QString& name, const QString& value) {
    const auto found = std::find_if(parameters_.begin(), parameters_.end(), [&](const auto& p) {
        return p.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (value.isEmpty()) {
        if (found != parameters_.end())
            parameters_.erase(found);
    } else if (found != parameters_.end()) {
        found->second = value;
    } else {
        parameters_.emplace_back(name, value);
    }
}

// Empty values are not stored, so an empty result means that the parameter is absent.
QString Connection::parameter(const QString& name) const {
    for (const auto& [key, value] : parameters_)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

bool Connection::hasParameter(const QString& name) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [&](const auto& p) {
        return p.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QStringList Connection::parameterNames() const {
    QStringList names;
    for (const auto& parameter : parameters_)
        names.append(parameter.first);
    return names;
}

void Connection::setAfterConnect(AfterConnect hook) {
    afterConnect_ = std::move(hook);
}

void Connection::open() {
    const std::lock_guard guard(lock_);
    if (isOpen())
        return;
    if (!driver_)
        throw DbError(QStringLiteral("The connection has no database driver"));
    // If the logon throws, session_ stays null and the hook does not run.
    session_ = driver_->open(database_, userName_, password_);
    // The session is in place before the hook runs, so that its statements find the
    // connection open instead of opening it again.
    if (afterConnect_)
        afterConnect_(*this);
}

void Connection::close() {
    const std::lock_guard guard(lock_);
    session_.reset();
}

bool Connection::isOpen() const {
    const std::lock_guard guard(lock_);
    return session_ != nullptr;
}

ResultSet Connection::execute(const QString& sql, const std::vector<Parameter>& parameters) {
    const std::lock_guard guard(lock_);
    // A dead session is dropped first, so that the test below covers a lost session and a closed
    // connection alike.
    if (session_ && !session_->isAlive())
        close();
    if (runDepth_ > 0 && (runSessionLost_ || !session_)) {
        runSessionLost_ = true;
        throw sessionLostDuringRun();
    }
    open();
    try {
        return mapResult(session_->execute(sql, parameters));
    } catch (const DbError&) {
        // An ordinary statement error leaves the session alive, and the run may go on; a dead
        // session ends it.
        if (runDepth_ > 0 && session_ && !session_->isAlive())
            runSessionLost_ = true;
        throw;
    }
}

void Connection::beginRun() {
    const std::lock_guard guard(lock_);
    // Only the outermost call checks the session. Nested runs just count: 0, 1, 2, then back to 1
    // and 0.
    if (runDepth_ == 0) {
        if (session_ && !session_->isAlive())
            close();
        open();
        runSessionLost_ = false;
    }
    // Counted after open() has succeeded, so a failed logon leaves no run to end.
    ++runDepth_;
}

void Connection::endRun() {
    const std::lock_guard guard(lock_);
    // The first test keeps an endRun() without a matching beginRun() from taking the counter below
    // zero.
    if (runDepth_ > 0 && --runDepth_ == 0)
        runSessionLost_ = false;
}

bool Connection::inRun() const {
    const std::lock_guard guard(lock_);
    return runDepth_ > 0;
}

DbError Connection::sessionLostDuringRun() {
    return DbError(QStringLiteral("ORA-03113: end-of-file on communication channel (the "
                                  "connection to the database was lost during the run; nothing "
                                  "was printed, and the next request connects again)"),
                   3113);
}

} // namespace r10::db
