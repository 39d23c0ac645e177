/*
 * Gathers column types by name through add, then sorts the names into the catalog's sets with
 * fileInto.
 */
#include "db/oracle/Catalog.h"

namespace r10::db::oracle {

void DeclaredColumns::add(const std::string& name, ServerType::Kind kind) {
    if (kind == ServerType::Kind::Date)
        dates_.insert(name);
    const auto [entry, added] = kinds_.emplace(name, kind);
    // Number followed by Text gives Unknown, and a later Number does not bring the type back.
    if (!added && entry->second != kind)
        entry->second = ServerType::Kind::Unknown;
}

void DeclaredColumns::fileInto(Catalog& catalog) const {
    catalog.dateColumns.insert(dates_.begin(), dates_.end());
    for (const auto& [name, kind] : kinds_) {
        // A date in one table outweighs a clash with others.
        if (dates_.count(name))
            continue;
        if (kind == ServerType::Kind::Number)
            catalog.numberColumns.insert(name);
        else if (kind == ServerType::Kind::Text)
            catalog.textColumns.insert(name);
    }
}

} // namespace r10::db::oracle
