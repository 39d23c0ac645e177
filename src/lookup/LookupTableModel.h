#pragma once

// The lookup grids' table model: the rows of a client dataset, in the dataset's view order, with
// each grid column showing one of the dataset's fields (or nothing).
//
//  - One column may be the check-box column: it shows a numeric field as ticked (non-zero) or
//    unticked (zero) and is the only editable column; ticking writes 1 or 0 into the dataset's
//    row.
//  - Optionally rows are marked inactive: their text is red when the active field does not
//    read exactly "1", black otherwise. The current row's colours are the view's (selection).
//  - The model follows the dataset's changes; it reports the dataset's cursor with
//    cursorMoved() so a view can keep its current row on it, and can mark that row in the
//    vertical header.
//
// The dataset must outlive the model or be destroyed first; a destroyed dataset leaves the
// model empty.

#include "db/Dataset.h"
#include "db/Subscription.h"

#include <QAbstractTableModel>

#include <vector>

namespace r10::lookup {

class LookupTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LookupTableModel(db::Dataset& dataset, QObject* parent = nullptr);

    // fieldForColumn[c] is the dataset field grid column c shows, -1 for none. The number of
    // entries is the number of columns.
    void setColumns(std::vector<int> fieldForColumn);
    int fieldForColumn(int column) const;
    // -1: no check-box column.
    void setCheckColumn(int column);
    int checkColumn() const { return checkColumn_; }
    // -1: no inactive marking.
    void setActiveField(int field);
    int activeField() const { return activeField_; }

    // Shows a marker in the vertical header beside the dataset's current row.
    void setRowIndicator(bool shown);

    // Whether the row (view order) is ticked in the check-box column.
    bool isChecked(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The dataset's current row (0-based view order; -1 when it has none) may have changed.
    void cursorMoved(int row);

private:
    void onDatasetEvent(db::DatasetEvent event);
    void reset();
    void followCursor();
    bool isBound(const QModelIndex& index) const;

    db::Dataset* dataset_;
    db::Subscription subscription_;
    std::vector<int> fieldForColumn_;
    int checkColumn_ = -1;
    int activeField_ = -1;
    bool rowIndicator_ = false;
    int rows_ = 0;        // the row count the views were last told
    int currentRow_ = -1; // the dataset's current row the views were last told
};

} // namespace r10::lookup
