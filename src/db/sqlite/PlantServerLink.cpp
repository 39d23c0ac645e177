// Wires the embedded driver to the real embedded server and translator. Kept apart from the
// driver so that code using the driver with other parts (tests) does not need the server.

#include "db/DbError.h"
#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/ServerSession.h"

namespace r10::db::sqlite {

namespace {

class PlantServerLink : public ServerLink {
public:
    explicit PlantServerLink(std::unique_ptr<plantdb::ServerSession> session)
        : session_(std::move(session)) {}
    sqlite3* handle() const override { return session_->handle(); }

private:
    std::unique_ptr<plantdb::ServerSession> session_;
};

std::unique_ptr<ServerLink> logOn(const std::string& path, const std::string& user,
                                  const std::string& password) {
    try {
        return std::make_unique<PlantServerLink>(
            plantdb::ServerSession::logon(path, user, password));
    } catch (const plantdb::ServerError& e) {
        throw DbError(QString::fromUtf8(e.what()), e.code());
    }
}

} // namespace

std::unique_ptr<Driver> createEmbeddedDriver() {
    return std::make_unique<EmbeddedDriver>(
        logOn,
        [](std::string_view sql, const Catalog& catalog) { return translate(sql, catalog); });
}

} // namespace r10::db::sqlite
