/*
 * Takes a statement through the embedded engine. prepareNext compiles one statement from a text,
 * bindParameters puts the caller's values into it, and columnValue or a RowReader turns the
 * current row into Value objects. Stepping and resetting are left to the caller, who must bind
 * before the first step, since SQLite refuses to bind to a statement in mid-run. Failed prepare
 * and bind calls leave as a DbError built by engineError.
 */
#include "db/sqlite/EmbeddedStatement.h"

#include "db/DbError.h"
#include "db/sqlite/EngineError.h"

#include <sqlite3.h>

#include <limits>
#include <string_view>

namespace r10::db::sqlite {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

StatementPtr prepareNext(sqlite3* db, const char* text, const char* end, const char*& rest) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed, so the text needs no terminator at `end`. `rest` points into the same
    // buffer and can serve as `text` for the next call.
    const int rc = sqlite3_prepare_v2(db, text, static_cast<int>(end - text), &raw, &rest);
    // Ownership is taken before the check, so no path out of here can leak the handle.
    StatementPtr statement(raw);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
    return statement;
}

namespace {

int bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    switch (value.kind()) {
    case ValueKind::Empty:
    case ValueKind::Null:
        return sqlite3_bind_null(statement, index);
    case ValueKind::Boolean:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case ValueKind::Int8:
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Int64:
    case ValueKind::UInt8:
    case ValueKind::UInt16:
    case ValueKind::UInt32:
        return sqlite3_bind_int64(statement, index, value.toInt64());
    case ValueKind::UInt64:
        if (value.toDouble() > double(std::numeric_limits<sqlite3_int64>::max()))
            return sqlite3_bind_double(statement, index, value.toDouble());
        return sqlite3_bind_int64(statement, index, value.toInt64());
    case ValueKind::Float32:
    case ValueKind::Float64:
    case ValueKind::Currency:
    case ValueKind::DateTime:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case ValueKind::AnsiText:
    case ValueKind::WideText:
    case ValueKind::SystemText: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes before returning; `utf8` dies with this
        // block, long before the statement runs.
        return sqlite3_bind_text64(statement, index, utf8.constData(),
                                   static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    case ValueKind::Bytes: {
        const QByteArray bytes = value.toBytes();
        // constData() is not null even for an empty array, so zero bytes bind as an empty blob,
        // not as NULL.
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    case ValueKind::Array:
    case ValueKind::Reference:
        break;
    }
    // No engine call was made for these kinds, so the connection holds no message about them;
    // bindParameters recognises this code and words the error itself.
    return SQLITE_MISMATCH;
}

} // namespace

void bindParameters(sqlite3* db, sqlite3_stmt* statement,
                    const std::vector<Parameter>& parameters) {
    const int count = sqlite3_bind_parameter_count(statement);
    // SQLite numbers parameters from 1. A name used several times in the statement has one index
    // and is bound once.
    for (int index = 1; index <= count; ++index) {
        const char* rawName = sqlite3_bind_parameter_name(statement, index);
        if (!rawName)
            continue;
        const QString name = QString::fromUtf8(rawName + 1); // without ':', '@' or '$'
        for (const Parameter& parameter : parameters) {
            if (parameter.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const int rc = bindValue(statement, index, parameter.value);
            if (rc == SQLITE_MISMATCH)
                throw DbError(QStringLiteral("Parameter '%1' has an unsupported type (%2)")
                                  .arg(name, kindName(parameter.value.kind())));
            if (rc != SQLITE_OK)
                throw engineError(db, rc);
            // The first match wins; a later parameter of the same name is ignored.
            break;
        }
    }
}

Value columnValue(sqlite3_stmt* statement, int column) {
    // The type is asked before the value is fetched, because a conversion by the engine can make
    // it undefined.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return Value::int64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return Value::float64(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The length is read after sqlite3_column_text, so it counts UTF-8 bytes.
        return Value::text(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return Value::bytes(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return Value::null();
    }
}

// The statement is borrowed and must outlive the reader. `lastText_` takes its size from
// `lastUtf8_`, so the members' declaration order matters.
RowReader::RowReader(sqlite3_stmt* statement)
    : statement_(statement), lastUtf8_(static_cast<std::size_t>(sqlite3_column_count(statement))),
      lastText_(lastUtf8_.size()) {}

std::vector<Value> RowReader::read() {
    std::vector<Value> row;
    row.reserve(lastText_.size());
    for (std::size_t c = 0; c < lastText_.size(); ++c) {
        const int column = static_cast<int>(c);
        // Other kinds leave the remembered text alone: in a column holding A, NULL, A, the third
        // row still shares the first row's text.
        if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) {
            row.push_back(columnValue(statement_, column));
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        const std::string_view utf8(
            text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
        // Without the isEmpty() test, a first text of zero length would equal the initial
        // `lastUtf8_`, and the Value never filled would be delivered.
        if (lastText_[c].isEmpty() || utf8 != lastUtf8_[c]) {
            lastUtf8_[c].assign(utf8);
            lastText_[c] = Value::text(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        }
        row.push_back(lastText_[c]);
    }
    return row;
}

} // namespace r10::db::sqlite
