#pragma once

// The module's global data module: the container of the database connection on which every
// statement of the module runs, and the session set-up that each new database session gets.

#include "db/Connection.h"

#include <QObject>

#include <memory>

namespace r10::session {

class DataModule : public QObject {
    Q_OBJECT
public:
    // `driver` reaches the plant's database server; `secondDriver` serves the idle second
    // connection (nothing opens it). The main connection starts closed and without values.
    DataModule(std::unique_ptr<db::Driver> driver, std::unique_ptr<db::Driver> secondDriver,
               QObject* owner = nullptr);
    ~DataModule() override;

    // The main connection. Its after-connect hook is afterConnect.
    db::Connection& mainConnection() { return *mainConnection_; }
    // A second connection kept closed.
    db::Connection& threadsConnection() { return *threadsConnection_; }

    // Creation handler: closes the second connection.
    void handleCreate();

    // The session set-up, run after every successful opening of mainConnection, in this order:
    // enable the role KAVRO_USER with the role password setting; set the regional parameters;
    // set the working company from the "DEFAULT COMPANY" parameter (0 when missing, empty or
    // not a number). A failing statement stops the set-up there; the error propagates and the
    // connection stays open.
    void afterConnect();

private:
    std::unique_ptr<db::Connection> mainConnection_;
    std::unique_ptr<db::Connection> threadsConnection_;
};

// The working company that a "DEFAULT COMPANY" text stands for, read with the module's format
// settings: 0 when the text is empty or not a number.
double defaultCompanyValue(const QString& text);

// The single instance while the module is loaded; null before load and after release.
DataModule* dataModule();
void setDataModule(DataModule* instance);

} // namespace r10::session
