#include "session/DataModule.h"

#include "db/Query.h"
#include "session/FormatSettings.h"
#include "session/RolePassword.h"

namespace r10::session {
namespace {
TGlobal_Library* globalInstance = nullptr;
const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");
const QString kRole = QStringLiteral("KAVRO_USER");
} // namespace

TGlobal_Library::TGlobal_Library(std::unique_ptr<db::Driver> driver,
                                 std::unique_ptr<db::Driver> secondDriver, QObject* owner)
    : QObject(owner), dbxConnection_(std::make_unique<db::Connection>(std::move(driver))),
      threadsConnection_(std::make_unique<db::Connection>(std::move(secondDriver))) {
    setObjectName(QStringLiteral("Global_Library"));
    dbxConnection_->setAfterConnect([this](db::Connection&) { DBXConnectionAfterConnect(); });
    FormCreate();
}

TGlobal_Library::~TGlobal_Library() {
    if (globalInstance == this)
        globalInstance = nullptr;
}

void TGlobal_Library::FormCreate() {
    threadsConnection_->close();
}

void TGlobal_Library::DBXConnectionAfterConnect() {
    db::Query statement(*dbxConnection_);

    // The password is read at every connect, so a changed setting takes effect at the next
    // logon, and it travels as a quoted identifier that cannot change the statement.
    statement.setSql({setRoleStatement(kRole, readRolePassword())});
    statement.exec();

    statement.setSql({QStringLiteral("BEGIN KAVRO.SET_NLS_PARAMETERS; END;")});
    statement.exec();

    statement.setSql({QStringLiteral("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;")});
    statement.bindFloat(QStringLiteral("empresa"),
                        defaultCompanyValue(dbxConnection_->parameter(kDefaultCompany)));
    statement.exec();
}

double defaultCompanyValue(const QString& text) {
    return formatSettings().parseDecimal(text).value_or(0.0);
}

TGlobal_Library* Global_Library() {
    return globalInstance;
}
void setGlobal_Library(TGlobal_Library* instance) {
    globalInstance = instance;
}

} // namespace r10::session
