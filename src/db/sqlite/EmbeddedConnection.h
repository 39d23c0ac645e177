#pragma once

// One logged-on session of the embedded driver (see EmbeddedDriver.h for what it does with
// each statement).

#include "db/Driver.h"
#include "db/oracle/TranslationCache.h"
#include "db/sqlite/EmbeddedServer.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace r10::db::sqlite {

class EmbeddedConnection : public DriverConnection {
public:
    EmbeddedConnection(std::unique_ptr<ServerLink> link, Catalog catalog, Translate translate);

    DriverResult execute(const QString& sql, const std::vector<Parameter>& parameters) override;

private:
    Translation translation(const QString& sql);

    std::unique_ptr<ServerLink> link_;
    Catalog catalog_;
    Translate translate_;
    oracle::TranslationCache<Translation> cache_;
};

} // namespace r10::db::sqlite
