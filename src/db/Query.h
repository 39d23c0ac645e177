#pragma once

// One statement on a Connection: SQL text as a list of lines (joined with line breaks when it
// runs) and named parameters written ":NAME" in the text. Names match without regard to case
// and one value serves every occurrence of a name; a parameter left unbound is NULL.
//
// Each open()/exec() runs the statement once; nothing of it stays open afterwards, also when
// it fails. Create it where it is needed, on the stack.

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "db/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace r10::db {

class Query {
public:
    explicit Query(Connection& connection, QStringList lines = {});

    QStringList& sql() { return lines_; }
    const QStringList& sql() const { return lines_; }
    void setSql(const QStringList& lines) { lines_ = lines; }
    QString text() const;

    // The statement's parameter names, upper case, in order of first occurrence. They are read
    // from the text once and again only after the text changed (a statement bound and run many
    // times is not parsed for every bind).
    QStringList parameterNames() const;

    // Binds a value to a parameter of the current text. Throws DbError when the text has no
    // parameter of that name. Bindings stay until rebound or cleared, also across runs.
    void bind(const QString& name, const Value& value);
    void bindInt(const QString& name, qint32 value) { bind(name, Value::int32(value)); }
    void bindFloat(const QString& name, double value) { bind(name, Value::float64(value)); }
    void bindDate(const QString& name, double days) { bind(name, Value::dateTime(days)); }
    void bindDate(const QString& name, QDate date) { bind(name, Value::date(date)); }
    void bindText(const QString& name, const QString& value) { bind(name, Value::text(value)); }
    void clearBindings() { bindings_.clear(); }

    // Runs a statement that yields rows.
    ResultSet open();
    // Runs a statement that yields none; returns the number of rows it changed.
    qint64 exec();

    Connection& connection() const { return *connection_; }

private:
    std::vector<Parameter> parametersForRun() const;

    Connection* connection_;
    QStringList lines_;
    std::vector<Parameter> bindings_; // upper-case names
    // parameterNames() of namesOfLines_, which shares its data with lines_ until the text changes.
    mutable QStringList namesOfLines_;
    mutable QStringList names_;
    mutable bool namesRead_ = false;
};

} // namespace r10::db
