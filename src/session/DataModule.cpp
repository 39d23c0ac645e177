/*
 * Owns both database connections and prepares the sessions of the main one. The constructor
 * installs afterConnect as that connection's hook, so code that opens the connection need not call
 * the set-up itself. The module-wide pointer is registered from outside through setDataModule and
 * owns nothing.
 */
#include "session/DataModule.h"

#include "db/Query.h"
#include "session/FormatSettings.h"
#include "session/RolePassword.h"

namespace r10::session {
namespace {
DataModule* globalInstance = nullptr;
const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");
const QString kRole = QStringLiteral("KAVRO_USER");
} // namespace

DataModule::DataModule(std::unique_ptr<db::Driver> driver, std::unique_ptr<db::Driver> secondDriver,
                       QObject* owner)
    : QObject(owner), mainConnection_(std::make_unique<db::Connection>(std::move(driver))),
      threadsConnection_(std::make_unique<db::Connection>(std::move(secondDriver))) {
    setObjectName(QStringLiteral("Global_Library"));
    // The hook captures a bare this, which holds because this object owns the connection; it must
    // not be moved out to outlive the module.
    mainConnection_->setAfterConnect([this](db::Connection&) { afterConnect(); });
    handleCreate();
}

DataModule::~DataModule() {
    // Destroying an instance that is not the registered one leaves the registration alone.
    if (globalInstance == this)
        globalInstance = nullptr;
}

void DataModule::handleCreate() {
    threadsConnection_->close();
}

void DataModule::afterConnect() {
    db::Query statement(*mainConnection_);

    // The password is read at every connect, so a changed setting takes effect at the next
    // logon, and it travels as a quoted identifier that cannot change the statement.
    statement.setSql({setRoleStatement(kRole, readRolePassword())});
    statement.exec();

    statement.setSql({QStringLiteral("BEGIN KAVRO.SET_NLS_PARAMETERS; END;")});
    statement.exec();

    statement.setSql({QStringLiteral("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;")});
    statement.bindFloat(QStringLiteral("empresa"),
                        defaultCompanyValue(mainConnection_->parameter(kDefaultCompany)));
    statement.exec();
}

double defaultCompanyValue(const QString& text) {
    // With the default comma separator "12,5" gives 12.5, while "12.5" is refused and gives 0.
    return formatSettings().parseDecimal(text).value_or(0.0);
}

DataModule* dataModule() {
    return globalInstance;
}
void setDataModule(DataModule* instance) {
    globalInstance = instance;
}

} // namespace r10::session
