#pragma once

// A parameter value as a server driver binds it: one of a few typed forms, the value in the
// text form every server reads the same way (decimal text for numbers, ISO text for
// date-times), never written into the statement. The libpq and ODBC drivers both bind through
// it, so a value reaches either server typed alike.
//
// Numbers (integers, floats, currency, Boolean as 1 or 0) are exact decimals, date-times are
// timestamps (to the millisecond), texts are texts, binary is bytes. Where the marker's place
// asks for a number, text is sent as a number for the server to read (as the server converts
// it). A missing value, Null or an empty text (the server counts '' as NULL) is a NULL of the
// type its place asks for, or of no stated type when the place does not tell.

#include "db/Driver.h"
#include "db/Value.h"
#include "db/oracle/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace r10::db {

struct BoundValue {
    enum class Kind { Unknown, Number, Timestamp, Text, Bytes };
    Kind kind = Kind::Unknown; // for a NULL: the type its place asks for
    bool isNull = true;
    QByteArray data;     // decimal text, ISO date-time text, UTF-8 text or the bytes
    QDateTime timestamp; // the date-time of a Timestamp
};

// The value a statement's marker stands for: the fixed value the statement itself supplies, or
// the parameter of its name (without regard to case), or NULL when there is none.
Value markerValue(const std::string& name, const std::optional<std::string>& fixedValue,
                  const std::vector<Parameter>& parameters);

// Throws DbError, naming the parameter, for a value no server can take (a tag, an array).
BoundValue boundValue(const Value& value, oracle::Type placeType, const QString& name);

} // namespace r10::db
