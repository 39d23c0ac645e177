/*
 * Presents a dataset's rows to Qt views through a table that maps each grid column to a dataset
 * field. Dataset events arrive in onDatasetEvent, which refreshes or resets the views and then
 * passes the cursor on through followCursor. Cell reads go to the dataset live, while rows_ and
 * currentRow_ hold what the views were last told, so the two are brought together only under the
 * matching Qt notifications. A tick travels back through setData, which edits and posts the
 * dataset's row.
 */
#include "lookup/LookupTableModel.h"

#include "db/Field.h"
#include "framework/ErrorDisplay.h"
#include "lookup/ValueText.h"

#include <QColor>

namespace r10::lookup {

namespace {

QString cellText(const db::Value& value) {
    // Binary content has no text form; the grid shows that there is some.
    return value.kind() == db::ValueKind::Bytes ? QStringLiteral("(BLOB)") : valueText(value);
}

} // namespace

LookupTableModel::LookupTableModel(db::Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(&dataset) {
    subscription_ = dataset.subscribe([this](db::DatasetEvent event) { onDatasetEvent(event); });
    // The dataset may already be open, in which case no Opened event will come to supply the row
    // count.
    rows_ = dataset.isActive() ? dataset.recordCount() : 0;
}

void LookupTableModel::setColumns(std::vector<int> fieldForColumn) {
    beginResetModel();
    fieldForColumn_ = std::move(fieldForColumn);
    endResetModel();
}

int LookupTableModel::fieldForColumn(int column) const {
    // Positions outside the mapping give -1, the same answer as an unbound column, so callers need
    // a single test. It also covers checkColumn_ being -1.
    if (column < 0 || column >= columnCount())
        return -1;
    return fieldForColumn_[static_cast<std::size_t>(column)];
}

void LookupTableModel::setCheckColumn(int column) {
    beginResetModel();
    checkColumn_ = column;
    endResetModel();
}

void LookupTableModel::setActiveField(int field) {
    activeField_ = field;
    // Only the text colour depends on this field, so the views repaint that role and keep their
    // selection, which a reset would lose. Without rows there is no valid index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

void LookupTableModel::setRowIndicator(bool shown) {
    rowIndicator_ = shown;
    if (rows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

void LookupTableModel::reset() {
    beginResetModel();
    rows_ = dataset_ && dataset_->isActive() ? dataset_->recordCount() : 0;
    // Forgetting the old row keeps followCursor from announcing a header change for a row of the
    // previous result.
    currentRow_ = -1;
    endResetModel();
}

void LookupTableModel::onDatasetEvent(db::DatasetEvent event) {
    switch (event) {
    case db::DatasetEvent::Destroyed:
        dataset_ = nullptr;
        reset();
        // Has to leave here: followCursor dereferences dataset_, which is now null.
        return;
    case db::DatasetEvent::Opened:
    case db::DatasetEvent::Closed:
        reset();
        break;
    case db::DatasetEvent::RowsChanged:
        // A posted tick changes values only; anything that changes the number of rows is
        // news to the view's layout too.
        if (dataset_->recordCount() == rows_) {
            // Equal counts allow a dataChanged, which keeps the view's selection and column
            // layout; a reset would discard both on every tick.
            if (rows_ > 0)
                emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        } else {
            reset();
        }
        break;
    case db::DatasetEvent::Scrolled:
        break;
    case db::DatasetEvent::StateChanged:
    case db::DatasetEvent::ValueChanged:
        // Neither event moves the cursor or changes posted rows, so the views are told nothing.
        return;
    }
    followCursor();
}

void LookupTableModel::followCursor() {
    const int previous = currentRow_;
    // The dataset counts records from 1 and the model from 0: record 3 becomes row 2, and a closed
    // or empty dataset gives -1.
    currentRow_ = dataset_->isActive() && !dataset_->isEmpty() ? dataset_->recNo() - 1 : -1;
    if (rowIndicator_) {
        // The row that loses the marker has to be repainted as well as the one that gains it.
        if (previous >= 0 && previous < rows_ && previous != currentRow_)
            emit headerDataChanged(Qt::Vertical, previous, previous);
        if (currentRow_ >= 0)
            emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
    }
    // Sent even when the row is unchanged, because a model reset clears the view's current row and
    // the view must be told it again.
    emit cursorMoved(currentRow_);
}

int LookupTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LookupTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fieldForColumn_.size());
}

bool LookupTableModel::isBound(const QModelIndex& index) const {
    // The mapping can outlast the result it was made for; a column whose field number is past the
    // present field count reads as blank.
    return dataset_ && index.isValid() && index.row() < rows_ &&
           fieldForColumn(index.column()) >= 0 &&
           fieldForColumn(index.column()) < dataset_->fieldCount();
}

bool LookupTableModel::isChecked(int row) const {
    const int field = fieldForColumn(checkColumn_);
    if (!dataset_ || field < 0 || field >= dataset_->fieldCount() || row < 0 || row >= rows_)
        return false;
    const db::Value& value = dataset_->valueAt(row, field);
    if (value.isMissing())
        return false;
    try {
        return value.toDouble() != 0;
    } catch (const std::exception&) {
        return false; // a flag that is no number is not a tick
    }
}

QVariant LookupTableModel::data(const QModelIndex& index, int role) const {
    if (!isBound(index))
        return {};
    const int field = fieldForColumn(index.column());
    const db::Value& value = dataset_->valueAt(index.row(), field);
    const bool isCheck = index.column() == checkColumn_;
    switch (role) {
    case Qt::DisplayRole:
        return isCheck ? QVariant() : QVariant(cellText(value));
    case Qt::CheckStateRole:
        return isCheck ? QVariant(
                             static_cast<int>(isChecked(index.row()) ? Qt::Checked : Qt::Unchecked))
                       : QVariant();
    case Qt::TextAlignmentRole:
        return value.isNumber() ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter))
                                : QVariant();
    case Qt::ForegroundRole: {
        // Without a usable active field every row counts as active.
        if (activeField_ < 0 || activeField_ >= dataset_->fieldCount())
            return QColor(Qt::black);
        const bool active = cellText(dataset_->valueAt(index.row(), activeField_)) == u"1";
        return active ? QColor(Qt::black) : QColor(255, 0, 0);
    }
    default:
        return {};
    }
}

bool LookupTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Refuses everything but a tick in the check-box column of a bound row, so the other columns
    // stay read-only whatever the view tries.
    if (role != Qt::CheckStateRole || index.column() != checkColumn_ || !isBound(index))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Called from the view's event handling: a failure is shown, never thrown through Qt.
    return framework::RunEventHandler(nullptr, [&] {
        // The edit applies to the dataset's current record, so the cursor must move to the ticked
        // row first. Row 4 is record 5, and it stays current afterwards.
        dataset_->setRecNo(index.row() + 1);
        dataset_->edit();
        dataset_->field(fieldForColumn(checkColumn_)).setValue(db::Value::int32(checked ? 1 : 0));
        dataset_->post();
    });
}

Qt::ItemFlags LookupTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant LookupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return rowIndicator_ && section == currentRow_ ? QStringLiteral("\u25B8") : QString();
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant(static_cast<int>(Qt::AlignCenter));
    if (role != Qt::DisplayRole || section == checkColumn_)
        return {};
    const int field = fieldForColumn(section);
    if (!dataset_ || !dataset_->isActive() || field < 0 || field >= dataset_->fieldCount())
        return {};
    return dataset_->field(field).name();
}

} // namespace r10::lookup
