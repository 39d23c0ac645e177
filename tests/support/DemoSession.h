#pragma once

// A demo plant database in a temporary folder and a module data module connected to it, as the
// library connects: for tests of the layers that run SQL on the main connection. Header-only so
// that only test programs that link the session and plantdb layers pay for it.

#include "db/DriverChoice.h"
#include "plantdb/demo/DemoGenerator.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"
#include "support/TempDir.h"

#include <memory>

namespace r10::test {

inline const plantdb::Credentials kDemoCredentials{"QUALIDADE", "senha-demo", "papel-demo"};

// Sets R10_ROLE_PASSWORD for its lifetime and restores the previous value after.
class RolePasswordEnv {
public:
    explicit RolePasswordEnv(const QByteArray& password)
        : saved_(qgetenv("R10_ROLE_PASSWORD")),
          had_(qEnvironmentVariableIsSet("R10_ROLE_PASSWORD")) {
        qputenv("R10_ROLE_PASSWORD", password);
    }
    ~RolePasswordEnv() {
        if (had_)
            qputenv("R10_ROLE_PASSWORD", saved_);
        else
            qunsetenv("R10_ROLE_PASSWORD");
    }
    RolePasswordEnv(const RolePasswordEnv&) = delete;
    RolePasswordEnv& operator=(const RolePasswordEnv&) = delete;

private:
    QByteArray saved_;
    bool had_;
};

// A demo day of `head` carcasses in a temporary folder.
class DemoDatabase {
public:
    explicit DemoDatabase(int head = 20, QDate date = QDate(2026, 12, 14), std::uint64_t seed = 7) {
        plantdb::demo::DemoOptions options;
        options.date = date;
        options.head = head;
        options.seed = seed;
        options.credentials = kDemoCredentials;
        summary_ = plantdb::demo::createDemoDatabase(dir_.file("plant.db").toStdString(), options);
    }
    QString path() const { return QString::fromStdString(summary_.databasePath); }
    QString connectionFile() const { return QString::fromStdString(summary_.connectionPath); }
    const plantdb::demo::DemoSummary& summary() const { return summary_; }
    session::ConnectionValues values(const QString& company = QStringLiteral("1")) const {
        return {path(), QString::fromStdString(kDemoCredentials.user),
                QString::fromStdString(kDemoCredentials.password), company};
    }

private:
    TempDir dir_;
    plantdb::demo::DemoSummary summary_;
};

// A data module connected to `database` with the module's session set-up, installed as the
// module-wide dataModule for its lifetime.
class ConnectedLibrary {
public:
    explicit ConnectedLibrary(const DemoDatabase& database,
                              const QString& company = QStringLiteral("1"))
        : role_(QByteArray::fromStdString(kDemoCredentials.rolePassword)),
          library_(std::make_unique<session::DataModule>(db::createDriver(), db::createDriver())) {
        session::setDataModule(library_.get());
        session::connectWith(*library_, database.values(company));
    }
    ~ConnectedLibrary() { session::setDataModule(nullptr); }
    ConnectedLibrary(const ConnectedLibrary&) = delete;
    ConnectedLibrary& operator=(const ConnectedLibrary&) = delete;

    session::DataModule& library() { return *library_; }
    db::Connection& connection() { return library_->mainConnection(); }

private:
    RolePasswordEnv role_;
    std::unique_ptr<session::DataModule> library_;
};

} // namespace r10::test
