/*
 * Walks rows through visible_, a list of indices into rows_: first() rebuilds the list, and
 * next(), prior() and value() work on a position within it. With a master link, first() reads the
 * master's current row, so it must run again after the master moves. Changing the rows or the link
 * only marks the key index stale; the next linked first() that finds a master row rebuilds it.
 */
#include "reportengine/MemoryPipeline.h"

namespace r10::reportengine {

MemoryPipeline::MemoryPipeline(QString name, QStringList fields, std::vector<Row> rows)
    : name_(std::move(name)), fields_(std::move(fields)) {
    // Of names that differ only in case, the last one wins the folded lookup.
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_[i].toUpper(), i);
    setRows(std::move(rows));
}

void MemoryPipeline::setRows(std::vector<Row> rows) {
    // Short rows are padded with null values and long ones cut, so value() can index any field.
    for (Row& row : rows)
        row.resize(static_cast<std::size_t>(fields_.size()));
    rows_ = std::move(rows);
    keysBuilt_ = false;
    visible_.clear();
    position_ = 0;
    eof_ = true;
}

void MemoryPipeline::appendRow(Row row) {
    row.resize(static_cast<std::size_t>(fields_.size()));
    // The new row stays out of visible_ until the next first().
    rows_.push_back(std::move(row));
    keysBuilt_ = false;
}

void MemoryPipeline::setMaster(Pipeline* master, const QString& masterField,
                               const QString& detailField) {
    // Checked before anything changes: a refused link leaves the pipeline as it was.
    const int detail = master ? requireField(detailField, QStringLiteral("master link")) : -1;
    master_ = master;
    masterField_ = masterField;
    detailField_ = detail;
    keysBuilt_ = false;
}

void MemoryPipeline::selectVisibleRows() {
    visible_.clear();
    if (!master_) {
        visible_.reserve(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i)
            visible_.push_back(i);
        return;
    }
    if (!master_->hasRow())
        return;
    const int masterIndex = master_->requireField(masterField_, QStringLiteral("master link"));
    if (!keysBuilt_) {
        rowsByKey_.clear();
        // Going in row order keeps the stored order within each key.
        for (std::size_t i = 0; i < rows_.size(); ++i)
            rowsByKey_[rows_[i][static_cast<std::size_t>(detailField_)].toString()].push_back(i);
        keysBuilt_ = true;
    }
    auto it = rowsByKey_.constFind(master_->value(masterIndex).toString());
    if (it != rowsByKey_.constEnd())
        visible_ = *it;
}

void MemoryPipeline::first() {
    ++firstCalls_;
    selectVisibleRows();
    position_ = 0;
    eof_ = visible_.empty();
}

void MemoryPipeline::next() {
    if (eof_)
        return;
    // On the last row only eof_ changes, so hasRow() stays true and value() still reads that row.
    if (position_ + 1 < visible_.size())
        ++position_;
    else
        eof_ = true;
}

void MemoryPipeline::prior() {
    // Leaves the end state if there is a row, yet still steps back: after running off three rows,
    // position 2 becomes 1.
    eof_ = !hasRow();
    if (position_ > 0)
        --position_;
}

int MemoryPipeline::fieldIndex(const QString& field) const {
    // Definitions mostly spell field names as the pipeline does: try that before folding case.
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == field)
            return i;
    }
    return index_.value(field.toUpper(), -1);
}

QVariant MemoryPipeline::value(int field) const {
    if (!hasRow() || field < 0 || field >= fields_.size())
        return QVariant();
    return rows_[visible_[position_]][static_cast<std::size_t>(field)];
}

} // namespace r10::reportengine
