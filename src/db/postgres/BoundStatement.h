#pragma once

// A translated statement as libpq sends it: its text with numbered markers ($1, $2, ...) and
// one typed value per number, in text form, taken by name from the module's parameters (or
// fixed by the statement itself). Values are never written into the text.
//
// Types: numbers (integers, floats, currency, Boolean as 1 or 0) are numeric, date-times are
// timestamp (to the millisecond), texts are text, binary is bytea (sent in binary form). Where
// the marker's place asks for a number, text is sent as numeric for the server to read (as the
// server converts it); a missing value or Null is a NULL of the type its place asks for, or of
// a type the server infers when the place does not tell.

#include "db/Driver.h"
#include "db/postgres/PostgresEmitter.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace r10::db::postgres {

// A statement already in PostgreSQL's dialect with the module's named markers (:NAME): each
// name becomes a numbered marker, one number per name for all its occurrences.
PostgresStatement withNumberedMarkers(const QString& sql);

class BoundStatement {
public:
    // Throws DbError for a value the server cannot take (a tag, a date out of range).
    BoundStatement(const PostgresStatement& statement, const std::vector<Parameter>& parameters);

    const QByteArray& text() const { return text_; }
    int count() const { return static_cast<int>(types_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    QByteArray text_;
    std::vector<Oid> types_;
    std::vector<QByteArray> storage_;
    std::vector<bool> isNull_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

} // namespace r10::db::postgres
