#pragma once

// A driver double for the connection and statement tests: it records logons, closes and every
// statement with its parameters, and answers statements with a function the test sets.

#include "db/DbError.h"
#include "db/Driver.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace r10::db::test {

struct FakeServer {
    struct Executed {
        QString sql;
        std::vector<Parameter> parameters;
    };

    int logons = 0;
    int logoffs = 0;
    QString database;
    QString user;
    QString password;
    // When set, logons fail with this server error.
    std::optional<DbError> logonError;
    std::vector<Executed> executed;
    std::function<DriverResult(const QString&, const std::vector<Parameter>&)> answer;
    // Cleared to play a session the server has lost (the driver reports it no longer alive).
    bool sessionAlive = true;

    std::vector<QString> statements() const {
        std::vector<QString> texts;
        for (const Executed& e : executed)
            texts.push_back(e.sql);
        return texts;
    }
};

class FakeSession : public DriverConnection {
public:
    explicit FakeSession(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}
    ~FakeSession() override { ++server_->logoffs; }

    DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) override {
        server_->executed.push_back({sql, parameters});
        return server_->answer ? server_->answer(sql, parameters) : DriverResult{};
    }
    bool isAlive() const override { return server_->sessionAlive; }

private:
    std::shared_ptr<FakeServer> server_;
};

class FakeDriver : public Driver {
public:
    explicit FakeDriver(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}

    std::unique_ptr<DriverConnection> open(const QString& database, const QString& user,
                                           const QString& password) override {
        if (server_->logonError)
            throw *server_->logonError;
        ++server_->logons;
        server_->sessionAlive = true;
        server_->database = database;
        server_->user = user;
        server_->password = password;
        return std::make_unique<FakeSession>(server_);
    }

private:
    std::shared_ptr<FakeServer> server_;
};

} // namespace r10::db::test
