#pragma once

#include "db/Dataset.h"
#include "reportengine/Pipeline.h"

namespace r10::reports {

// The report engine's view of a client dataset: the engine moves the dataset's own cursor, so
// band handlers that read the dataset see the row being printed, and a dataset linked to a
// master shows the rows of the master's current row. Values reach the engine as QVariants:
// numbers as double or qint64, date-times as QDateTime, texts as QString, NULL as invalid.
// The dataset must outlive the pipeline.
class DatasetPipeline : public reportengine::Pipeline {
public:
    DatasetPipeline(QString name, db::Dataset& dataset) : name_(std::move(name)), ds_(dataset) {}

    QString name() const override { return name_; }
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    bool hasRow() const override;
    QStringList fieldNames() const override;
    int fieldIndex(const QString& field) const override;
    QVariant value(int field) const override;

private:
    QString name_;
    db::Dataset& ds_;
};

// A database value as the report engine prints it.
QVariant toVariant(const db::Value& value);

} // namespace r10::reports
