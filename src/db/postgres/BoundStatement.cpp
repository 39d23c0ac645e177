/*
 * Turns a statement and its named parameters into the parallel arrays that PQsendQueryParams
 * takes. withNumberedMarkers rewrites named markers as numbers, and the BoundStatement constructor
 * then looks up one value per entry of statement.markers. The order of that list is the numbering:
 * entry 0 feeds $1.
 */
#include "db/postgres/BoundStatement.h"

#include "db/BoundValue.h"
#include "db/SqlParameters.h"
#include "db/postgres/ColumnTypes.h"

namespace r10::db::postgres {

PostgresStatement withNumberedMarkers(const QString& sql) {
    PostgresStatement statement;
    QString text;
    qsizetype copied = 0;
    // Markers :a, :b, :A give $1, $2, $1 and two entries, since names are compared in upper case.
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
        BoundValue bound = boundValue(markerValue(marker.name, marker.fixedValue, parameters),
                                      marker.type, QString::fromStdString(marker.name));
        types_.push_back(bindType(bound.kind).oid);
        isNull_.push_back(bound.isNull);
        formats_.push_back(bound.kind == BoundValue::Kind::Bytes ? 1 : 0);
        storage_.push_back(std::move(bound.data));
    }
    // Pointers are taken in a second pass, once storage_ has stopped growing. A null pointer is
    // how libpq is told of NULL.
    for (std::size_t i = 0; i < storage_.size(); ++i) {
        pointers_.push_back(isNull_[i] ? nullptr : storage_[i].constData());
        lengths_.push_back(static_cast<int>(storage_[i].size()));
    }
}

} // namespace r10::db::postgres
