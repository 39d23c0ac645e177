/*
 * Shows a caller's SELECT as a modal pick list and hands back one field of the row the user
 * confirms. pick() loads the rows before anything is shown, prepares the search controls, blocks
 * in exec() and then reads the dataset's current row. While the dialog is open, a search and a
 * title click each edit a copy of query_ and go through reload(), which replaces the statement,
 * its bound value and the rows together. Both need the connection that pick() stores, so pick()
 * has to come first.
 */
#include "lookup/PickListDialog.h"

#include "framework/DialogPlacement.h"
#include "framework/ErrorDisplay.h"
#include "framework/WaitCursor.h"
#include "framework/WindowPlatform.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupTableModel.h"
#include "lookup/SearchControls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <numeric>

namespace r10::lookup {

namespace {

PickListDialog* globalInstance = nullptr;

constexpr int kClientWidth = 506;
constexpr int kClientHeight = 360;
constexpr int kIndicatorWidth = 14;

const QString kRowId = QStringLiteral("ROWID");

// Ignores case but compares the whole name: "RowId" matches, "ROWID_2" does not.
bool isRowId(const QString& name) {
    return name.toUpper() == kRowId;
}

// Closes the dataset when Open leaves, also by an exception.
class CloseOnExit {
public:
    // Keeps a reference only, so the dataset must outlive the guard.
    explicit CloseOnExit(db::Dataset& dataset) : dataset_(dataset) {}
    ~CloseOnExit() { dataset_.close(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    db::Dataset& dataset_;
};

} // namespace

PickListDialog::PickListDialog(QWidget* owner)
    : QDialog(owner), resultRows_(QStringLiteral("cdsMain")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    framework::KeepHostRunningOnClose(*this);
    resize(kClientWidth, kClientHeight);

    controls_ = new SearchControls(*this);
    model_ = new LookupTableModel(resultRows_, this);
    model_->setRowIndicator(true);
    resultGrid = new LookupGrid(*model_, resultRows_, this);
    resultGrid->setObjectName(QStringLiteral("DBGrid1"));
    QHeaderView* titles = resultGrid->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    resultGrid->verticalHeader()->setFixedWidth(kIndicatorWidth);
    resultGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls_->toolBar);
    layout->addWidget(controls_->searchPanel);
    layout->addWidget(resultGrid, 1);

    connect(controls_, &SearchControls::okRequested, this, &PickListDialog::okClicked);
    connect(controls_, &SearchControls::cancelRequested, this, &PickListDialog::cancelClicked);
    connect(controls_, &SearchControls::searchRequested, this, &PickListDialog::searchClicked);
    connect(controls_, &SearchControls::searchFromBoxRequested, this, [this] {
        searchClicked();
        resultGrid->setFocus();
    });
    connect(titles, &QHeaderView::sectionClicked, this, &PickListDialog::columnTitleClicked);
    connect(resultGrid, &QAbstractItemView::doubleClicked, this, &PickListDialog::okClicked);
}

PickListDialog::~PickListDialog() {
    // Destroying an instance other than the registered one must leave the registered pointer
    // alone.
    if (globalInstance == this)
        globalInstance = nullptr;
}

Comparison PickListDialog::searchComparison(const QString& operador, const QString& valor) const {
    return comparisonFor(operador, valor);
}

db::Value PickListDialog::pick(db::Connection& connection, const QString& statement,
                               int resultField, int defaultSearchField, int defaultOperator,
                               PickListStyle style, const QString& orderColumn, QWidget* opener) {
    // Declared first so that every exit closes the dataset. On the normal path the return value is
    // built before this destructor runs, so the field is still readable then.
    const CloseOnExit closeOnExit(resultRows_);
    connection_ = &connection;
    style_ = style;
    resultRows_.close();
    query_ = pickListStatement(statement, orderColumn);
    // The new statement has no search condition yet; a value kept from the previous call would be
    // bound at the first title click.
    searchValue_.reset();
    // A DbError here leaves pick() before exec(), so the caller gets the exception and no dialog
    // appears.
    loadRows(runLookupStatement(*connection_, query_, std::nullopt));

    const bool offered = style == PickListStyle::WordSearch;
    controls_->setSearchOffered(offered);
    if (offered) {
        QComboBox* columns = controls_->columnBox;
        columns->clear();
        for (int i = 0; i < resultRows_.fieldCount(); ++i)
            columns->addItem(resultRows_.field(i).name());
        // Preselected over the full list; the ROWID entry goes afterwards.
        columns->setCurrentIndex(defaultSearchField - 1);
        // With fields ROWID, CODE, NAME and defaultSearchField 2, index 1 (CODE) is selected
        // first; removing entry 0 keeps CODE selected, now at index 0. From then on, positions in
        // the box no longer equal field positions.
        for (int i = columns->count() - 1; i >= 0; --i) {
            if (isRowId(columns->itemText(i))) {
                columns->removeItem(i);
                break;
            }
        }
        controls_->operatorBox->setCurrentIndex(defaultOperator - 1);
    }

    if (opener)
        framework::centreOver(*this, *opener);
    // OK can also be pressed on an empty list, because okClicked() accepts unconditionally; the
    // isEmpty() test keeps field() from being read without a row.
    if (exec() != QDialog::Accepted || resultRows_.isEmpty())
        return db::Value::null();
    return resultRows_.field(resultField - 1).value();
}

void PickListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not move the focus or the selection.
    if (!event->spontaneous())
        handleShow();
}

void PickListDialog::handleShow() {
    if (style_ == PickListStyle::WordSearch) {
        controls_->searchBox->setFocus();
        // The text left by an earlier lookup stays in the box, selected, so typing replaces it.
        controls_->searchBox->selectAll();
    } else {
        resultGrid->setFocus();
    }
}

// Columns map one to one onto fields (three fields give 0, 1, 2), so the mapping depends on the
// field count alone and is rebuilt only when that changes. This is also why a field number serves
// as the column number when hiding ROWID.
void PickListDialog::loadRows(db::ResultSet rows) {
    resultRows_.open(std::move(rows));
    if (model_->columnCount() != resultRows_.fieldCount()) {
        std::vector<int> fieldForColumn(static_cast<std::size_t>(resultRows_.fieldCount()));
        std::iota(fieldForColumn.begin(), fieldForColumn.end(), 0);
        model_->setColumns(std::move(fieldForColumn));
    }
    // The grid resets its columns with every new result.
    for (int column = 0; column < resultRows_.fieldCount(); ++column)
        resultGrid->setColumnHidden(column, isRowId(resultRows_.field(column).name()));
}

// `searchValue` must belong to the condition contained in `lines`. If the statement throws, query_
// and searchValue_ still describe the rows on show, and the next search or re-ordering starts from
// a statement that worked.
void PickListDialog::reload(QStringList lines, std::optional<QString> searchValue) {
    const framework::WaitCursor wait;
    // The statement and the rows on show change only when the new rows have arrived.
    db::ResultSet rows = runLookupStatement(*connection_, lines, searchValue);
    query_ = std::move(lines);
    searchValue_ = std::move(searchValue);
    loadRows(std::move(rows));
}

void PickListDialog::searchClicked() {
    // Qt does not support exceptions leaving a slot, so failures are handled here, whereas pick()
    // lets them reach its caller.
    framework::RunEventHandler(this, [this] { search(); });
}

void PickListDialog::search() {
    const SearchCondition condition = controls_->condition();
    QStringList lines = query_;
    replaceSearchCondition(lines, condition.line);
    reload(std::move(lines), condition.value);
    // Tested only after a search: a statement that yields one row at opening, or a re-ordering of
    // a single row, leaves the dialog open.
    if (resultRows_.recordCount() == 1)
        controls_->acceptSoon();
}

void PickListDialog::columnTitleClicked(int column) {
    framework::RunEventHandler(this, [&] {
        const int field = model_->fieldForColumn(column);
        if (!resultRows_.isActive() || field < 0 || field >= resultRows_.fieldCount())
            return;
        QStringList lines = query_;
        replaceOrdering(lines, resultRows_.field(field).name());
        // The copied lines may still contain a search condition, so its value has to be bound
        // again.
        reload(std::move(lines), searchValue_);
    });
}

void PickListDialog::okClicked() {
    accept();
}

void PickListDialog::cancelClicked() {
    reject();
}

PickListDialog* pickListDialog() {
    return globalInstance;
}

// Stores the pointer without taking ownership; an instance being replaced is not deleted.
void setPickListDialog(PickListDialog* instance) {
    globalInstance = instance;
}

} // namespace r10::lookup
