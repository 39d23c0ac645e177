#pragma once

// A statement as libpq sends it: the text with every named marker (:NAME) replaced by a
// numbered one ($1, $2, ...; one number per name, for all its occurrences) and one typed value
// per number, in text form. Values are never written into the text.
//
// Types: numbers (integers, floats, currency, Boolean as 1 or 0) are numeric, date-times are
// timestamp (to the millisecond), texts are text, binary is bytea (sent in binary form); a
// missing value or Null is a NULL of a type the server infers from its place.

#include "db/Driver.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace r10::db::postgres {

class BoundStatement {
public:
    // Throws DbError for a value the server cannot take (a tag, a date out of range).
    BoundStatement(const QString& sql, const std::vector<Parameter>& parameters);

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
