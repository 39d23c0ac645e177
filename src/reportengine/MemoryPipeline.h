#pragma once

#include "reportengine/Pipeline.h"

#include <QHash>

#include <vector>

namespace r10::reportengine {

// A pipeline over rows held in memory (tests, benchmarks, small fixed lists).
// With a master link it shows only the rows whose detail field equals the master's field in the
// master's current row (compared as text), in their stored order.
class MemoryPipeline : public Pipeline {
public:
    using Row = std::vector<QVariant>;

    MemoryPipeline(QString name, QStringList fields, std::vector<Row> rows = {});

    void setRows(std::vector<Row> rows);
    void appendRow(Row row);
    // Links this pipeline to `master`: first() keeps the rows whose `detailField` equals the
    // master's `masterField`. Pass nullptr to remove the link.
    void setMaster(Pipeline* master, const QString& masterField, const QString& detailField);

    // How many times first() was called (lets tests see that a sub-report restarted).
    int firstCalls() const { return firstCalls_; }

    QString name() const override { return name_; }
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override { return eof_; }
    bool hasRow() const override { return position_ < visible_.size(); }
    QStringList fieldNames() const override { return fields_; }
    int fieldIndex(const QString& field) const override;
    QVariant value(int field) const override;

private:
    void selectVisibleRows();

    QString name_;
    QStringList fields_;
    QHash<QString, int> index_;
    std::vector<Row> rows_;
    std::vector<std::size_t> visible_;
    std::size_t position_ = 0;
    bool eof_ = true;
    int firstCalls_ = 0;

    Pipeline* master_ = nullptr;
    QString masterField_;
    int detailField_ = -1;
    // Rows by the text of their detail field, built on first use after the rows or link change.
    QHash<QString, std::vector<std::size_t>> rowsByKey_;
    bool keysBuilt_ = false;
};

} // namespace r10::reportengine
