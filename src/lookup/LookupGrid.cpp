/*
 * Keeps a table view's current row and a dataset's cursor on the same row. A cursor move arrives
 * as the model's cursorMoved signal and goes to showDatasetRow; a row chosen in the view goes the
 * other way through moveDatasetTo. The showing_ flag keeps the first path from setting off the
 * second, and the paused_ count silences both while a caller walks the dataset.
 */
#include "lookup/LookupGrid.h"

#include "db/Dataset.h"
#include "framework/ErrorDisplay.h"
#include "lookup/LookupTableModel.h"

#include <QHeaderView>

namespace r10::lookup {

LookupGrid::LookupGrid(LookupTableModel& model, db::Dataset& dataset, QWidget* parent)
    : QTableView(parent), model_(model), dataset_(dataset) {
    setModel(&model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    connect(&model, &LookupTableModel::cursorMoved, this, &LookupGrid::showDatasetRow);
    // setModel creates the selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { moveDatasetTo(current); });
}

// QTableView does not scroll to an index in a hidden column, so the current cell goes in the first
// visible one.
int LookupGrid::firstShownColumn() const {
    for (int column = 0; column < model_.columnCount(); ++column)
        if (!isColumnHidden(column))
            return column;
    return 0;
}

void LookupGrid::showDatasetRow(int row) {
    if (paused_ > 0)
        return;
    // Setting the current index emits currentRowChanged; without this flag moveDatasetTo would
    // write the row straight back to the dataset.
    showing_ = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex target = model_.index(row, firstShownColumn());
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        else if (!selectionModel()->isRowSelected(row, {}))
            selectionModel()->select(target, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    }
    showing_ = false;
}

void LookupGrid::moveDatasetTo(const QModelIndex& current) {
    if (showing_ || paused_ > 0 || !current.isValid() || !dataset_.isActive())
        return;
    // Runs inside Qt's event handling: a failure is shown, never thrown through Qt.
    framework::RunEventHandler(window(), [&] { dataset_.setRecNo(current.row() + 1); });
}

LookupGrid::PauseFollowing::PauseFollowing(LookupGrid& grid) : grid_(grid) {
    ++grid_.paused_;
}

LookupGrid::PauseFollowing::~PauseFollowing() {
    // Pauses may nest, and only the last one to end resumes following. Record 3 is shown as row 2,
    // an empty dataset as no row.
    if (--grid_.paused_ == 0 && grid_.dataset_.isActive())
        grid_.showDatasetRow(grid_.dataset_.isEmpty() ? -1 : grid_.dataset_.recNo() - 1);
}

} // namespace r10::lookup
