#include "db/sqlite/EmbeddedConnection.h"

#include "db/DbError.h"
#include "db/sqlite/DeclaredType.h"
#include "db/sqlite/EmbeddedStatement.h"
#include "db/sqlite/EngineError.h"

#include <sqlite3.h>

#include <cmath>

namespace r10::db::sqlite {

namespace {

// Columns without a declared type or hint (expressions) are typed by what they hold: text if
// any value is text, else binary, else number; a column that is always NULL stays Unknown.
ServerType typeFromValues(const std::vector<std::vector<Value>>& rows, std::size_t column) {
    bool text = false;
    bool blob = false;
    bool number = false;
    for (const auto& row : rows) {
        const Value& v = row[column];
        text = text || v.isText();
        blob = blob || v.kind() == ValueKind::Bytes;
        number = number || v.isNumber();
    }
    ServerType type;
    if (text)
        type.kind = ServerType::Kind::Text;
    else if (blob)
        type.kind = ServerType::Kind::Blob;
    else if (number)
        type.kind = ServerType::Kind::Number;
    return type;
}

// The engine lets arithmetic run to infinity and dates past the calendar; the server raises
// its overflow and date-range errors instead of returning such a value.
void checkRange(const std::vector<DriverColumn>& columns,
                const std::vector<std::vector<Value>>& rows) {
    constexpr double firstDate = -693593.0;  // 01/01/0001
    constexpr double endOfDates = 2958466.0; // the day after 31/12/9999
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Value& v = row[c];
            if (v.kind() != ValueKind::Float64)
                continue;
            const double number = v.toDouble();
            if (!std::isfinite(number))
                throw DbError(QStringLiteral("ORA-01426: numeric overflow"), 1426);
            if (columns[c].type.kind == ServerType::Kind::Date &&
                !(number >= firstDate && number < endOfDates))
                throw DbError(QStringLiteral("ORA-01841: (full) year must be between -4713 and "
                                             "+9999, and not be 0"),
                              1841);
        }
    }
}

} // namespace

EmbeddedConnection::EmbeddedConnection(std::unique_ptr<ServerLink> link, Catalog catalog,
                                       Translate translate)
    : link_(std::move(link)), catalog_(std::move(catalog)), translate_(std::move(translate)) {}

Translation EmbeddedConnection::translation(const QString& sql) {
    return cache_.get(sql, [&](const std::string& text) { return translate_(text, catalog_); });
}

DriverResult EmbeddedConnection::execute(const QString& sql,
                                         const std::vector<Parameter>& parameters) {
    const Translation translated = translation(sql);
    sqlite3* db = link_->handle();
    DriverResult result;
    const char* next = translated.sql.data();
    const char* const end = next + translated.sql.size();
    // A translated block may hold several statements; they run in order and the last one that
    // yields columns gives the result.
    while (next < end) {
        const StatementPtr statement = prepareNext(db, next, end, next);
        if (!statement)
            continue;
        sqlite3_stmt* stmt = statement.get();
        bindParameters(db, stmt, parameters);

        const int columnCount = sqlite3_column_count(stmt);
        std::vector<std::vector<Value>> rows;
        RowReader reader(stmt);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows.push_back(reader.read());
        if (rc != SQLITE_DONE)
            throw engineError(db, rc);
        if (!sqlite3_stmt_readonly(stmt))
            result.rowsAffected = sqlite3_changes64(db);
        if (columnCount == 0)
            continue;

        result.columns.clear();
        for (int c = 0; c < columnCount; ++c) {
            DriverColumn column;
            column.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            column.type = parseDeclaredType(sqlite3_column_decltype(stmt, c));
            const auto index = static_cast<std::size_t>(c);
            if (column.type.kind == ServerType::Kind::Unknown) {
                if (index < translated.columnHints.size() &&
                    translated.columnHints[index] == ColumnHint::Date)
                    column.type.kind = ServerType::Kind::Date;
                else
                    column.type = typeFromValues(rows, index);
            }
            result.columns.push_back(std::move(column));
        }
        checkRange(result.columns, rows);
        result.rows = std::move(rows);
    }
    return result;
}

} // namespace r10::db::sqlite
