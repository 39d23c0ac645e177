#pragma once

// The lookup dialogs' grid: a read-only table over a LookupTableModel whose current row is the
// dataset's current row, both ways: choosing a row in the grid moves the dataset's cursor, and
// a cursor the dataset moves (a new result, a posted tick) becomes the grid's current row.
// Whole rows are selected, one at a time.

#include <QTableView>

namespace r10::db {
class Dataset;
}

namespace r10::lookup {

class LookupTableModel;

class LookupGrid : public QTableView {
    Q_OBJECT

public:
    // The model and the dataset must outlive the grid's use of them.
    LookupGrid(LookupTableModel& model, db::Dataset& dataset, QWidget* parent = nullptr);

    // While a caller walks the dataset row by row, the grid stops following its cursor; when
    // the walk ends, the grid takes up the cursor where it is.
    class PauseFollowing {
    public:
        explicit PauseFollowing(LookupGrid& grid);
        ~PauseFollowing();
        PauseFollowing(const PauseFollowing&) = delete;
        PauseFollowing& operator=(const PauseFollowing&) = delete;

    private:
        LookupGrid& grid_;
    };

private:
    void showDatasetRow(int row);
    void moveDatasetTo(const QModelIndex& current);
    int firstShownColumn() const;

    LookupTableModel& model_;
    db::Dataset& dataset_;
    int paused_ = 0;
    bool showing_ = false;
};

} // namespace r10::lookup
