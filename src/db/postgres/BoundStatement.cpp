#include "db/postgres/BoundStatement.h"

#include "db/DbError.h"
#include "db/SqlParameters.h"
#include "db/postgres/ColumnTypes.h"

#include <QLocale>

namespace r10::db::postgres {
namespace {

const Value* findValue(const std::vector<Parameter>& parameters, const QString& name) {
    for (const Parameter& parameter : parameters)
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            return &parameter.value;
    return nullptr;
}

// The type a NULL is sent with where its place tells one.
Oid nullType(oracle::Type type) {
    switch (type) {
    case oracle::Type::Number:
        return oid::numeric;
    case oracle::Type::Date:
        return oid::timestamp;
    case oracle::Type::Text:
        return oid::text;
    default:
        return 0;
    }
}

} // namespace

PostgresStatement withNumberedMarkers(const QString& sql) {
    PostgresStatement statement;
    QString text;
    qsizetype copied = 0;
    for (const SqlParameterMarker& marker : sqlParameterMarkers(sql)) {
        const std::string name = marker.name.toUpper().toStdString();
        std::size_t number = 0;
        while (number < statement.markers.size() && statement.markers[number].name != name)
            ++number;
        if (number == statement.markers.size())
            statement.markers.push_back({name, oracle::Type::Unknown, std::nullopt});
        text += QStringView(sql).mid(copied, marker.position - copied);
        text += QLatin1Char('$') + QString::number(number + 1);
        copied = marker.position + marker.length;
    }
    text += QStringView(sql).mid(copied);
    statement.sql = text.toStdString();
    return statement;
}

BoundStatement::BoundStatement(const PostgresStatement& statement,
                               const std::vector<Parameter>& parameters)
    : text_(QByteArray::fromStdString(statement.sql)) {
    for (const Marker& marker : statement.markers) {
        const QString name = QString::fromStdString(marker.name);
        const Value* found = marker.fixedValue ? nullptr : findValue(parameters, name);
        Value value = found ? *found : Value::null();
        if (marker.fixedValue)
            value = Value::text(QString::fromStdString(*marker.fixedValue));
        Oid type = 0;
        QByteArray data;
        int format = 0;
        switch (value.kind()) {
        case ValueKind::Empty:
        case ValueKind::Null:
            type = nullType(marker.type);
            break;
        case ValueKind::Boolean:
            type = oid::numeric;
            data = value.toBool() ? "1" : "0";
            break;
        case ValueKind::Int8:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::UInt8:
        case ValueKind::UInt16:
        case ValueKind::UInt32:
        case ValueKind::UInt64:
        case ValueKind::Currency:
            type = oid::numeric;
            data = value.toString().toLatin1();
            break;
        case ValueKind::Float32:
        case ValueKind::Float64:
            type = oid::numeric;
            // The shortest text that reads back as the same double: 0.1 stays 0.1.
            data =
                QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            break;
        case ValueKind::DateTime:
            type = oid::timestamp;
            data =
                value.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            break;
        case ValueKind::AnsiText:
        case ValueKind::WideText:
            type = marker.type == oracle::Type::Number ? oid::numeric : oid::text;
            data = value.toString().toUtf8();
            break;
        case ValueKind::Bytes:
            type = oid::bytea;
            data = value.toBytes();
            format = 1;
            break;
        case ValueKind::SystemText:
        case ValueKind::Array:
        case ValueKind::Reference:
            throw DbError(QStringLiteral("Parameter '%1': a value of kind %2 cannot be sent to "
                                         "the server")
                              .arg(name, kindName(value.kind())));
        }
        types_.push_back(type);
        // The server counts an empty text as NULL.
        const bool isNull = value.isMissing() || (value.isText() && data.isEmpty());
        if (isNull && value.isText())
            type = nullType(marker.type);
        isNull_.push_back(isNull);
        storage_.push_back(std::move(data));
        formats_.push_back(format);
    }
    for (std::size_t i = 0; i < storage_.size(); ++i) {
        pointers_.push_back(isNull_[i] ? nullptr : storage_[i].constData());
        lengths_.push_back(static_cast<int>(storage_[i].size()));
    }
}

} // namespace r10::db::postgres
