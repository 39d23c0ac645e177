/*
 * Lets the report engine walk a dataset and read its current row by column index. The engine gets
 * an index from fieldIndex() and passes it to value(), which hands the field's database value to
 * toVariant() for printing.
 */
#include "reports/DatasetPipeline.h"

#include "db/DateTimeDays.h"

namespace r10::reports {

// An inactive dataset reads as an empty pipeline: a per-opening dataset that a handler has not
// opened yet prints no rows instead of failing.
void DatasetPipeline::first() {
    if (ds_.isActive())
        ds_.first();
}

void DatasetPipeline::next() {
    if (ds_.isActive())
        ds_.next();
}

void DatasetPipeline::prior() {
    if (ds_.isActive())
        ds_.prior();
}

bool DatasetPipeline::eof() const {
    return !ds_.isActive() || ds_.eof();
}

bool DatasetPipeline::hasRow() const {
    return ds_.isActive() && !ds_.isEmpty();
}

QStringList DatasetPipeline::fieldNames() const {
    QStringList names;
    for (int i = 0; i < ds_.fieldCount(); ++i)
        names << ds_.field(i).name();
    return names;
}

int DatasetPipeline::fieldIndex(const QString& field) const {
    // A closed dataset and an unknown name both give -1, so test the index before passing it to
    // value(), which checks neither case.
    const db::Field* found = ds_.isActive() ? ds_.findField(field) : nullptr;
    return found ? found->index() : -1;
}

QVariant DatasetPipeline::value(int field) const {
    return toVariant(ds_.field(field).value());
}

QVariant toVariant(const db::Value& value) {
    if (value.isMissing())
        return {};
    if (value.kind() == db::ValueKind::DateTime)
        return db::dateTimeFromDays(value.toDateTime());
    // Tested before isNumber(), so an integer goes out as qint64 and is not rounded by a double.
    if (value.isInteger())
        return QVariant::fromValue<qint64>(value.toInt64());
    if (value.isNumber())
        return value.toDouble();
    if (value.isText())
        return value.toString();
    if (value.kind() == db::ValueKind::Boolean)
        return value.toBool();
    // A kind with no case above prints like NULL.
    return {};
}

} // namespace r10::reports
