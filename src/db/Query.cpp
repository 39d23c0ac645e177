/*
 * Keeps a statement's text and its bindings apart and brings them together when it runs. The names
 * found in the current text decide what may be bound and what is sent; open() hands text and
 * parameters to the connection, and exec() is open() with the rows dropped.
 */
#include "db/Query.h"

#include "db/DbError.h"
#include "db/SqlParameters.h"

#include <algorithm>

namespace r10::db {

Query::Query(Connection& connection, QStringList lines)
    : connection_(&connection), lines_(std::move(lines)) {}

QString Query::text() const {
    return lines_.join(QLatin1Char('\n'));
}

QStringList Query::parameterNames() const {
    // Comparing with the copy taken when the names were read costs nothing while the two still
    // share their data; a text changed through sql() or setSql() no longer does.
    if (!namesRead_ || namesOfLines_ != lines_) {
        names_ = sqlParameterNames(text());
        namesOfLines_ = lines_;
        namesRead_ = true;
    }
    return names_;
}

void Query::bind(const QString& name, const Value& value) {
    // The names read from the text are upper case, so the key must be too.
    const QString key = name.toUpper();
    if (!parameterNames().contains(key))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
    const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                    [&](const Parameter& p) { return p.name == key; });
    if (found != bindings_.end())
        found->value = value;
    else
        bindings_.push_back({key, value});
}

// Goes by the names in the text, not by the bindings: a binding whose name has left the text is
// not sent but stays stored.
std::vector<Parameter> Query::parametersForRun() const {
    std::vector<Parameter> parameters;
    for (const QString& name : parameterNames()) {
        const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                        [&](const Parameter& p) { return p.name == name; });
        parameters.push_back({name, found != bindings_.end() ? found->value : Value::null()});
    }
    return parameters;
}

ResultSet Query::open() {
    return connection_->execute(text(), parametersForRun());
}

qint64 Query::exec() {
    return open().rowsAffected;
}

} // namespace r10::db
