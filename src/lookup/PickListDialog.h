#pragma once

// The single-selection lookup dialog: a pick list over a caller's SELECT, optionally with the
// one-column search of the multi-selection dialog, re-ordered by clicking a column title;
// Open returns the value of one field of the row the user confirms.
//
// The search condition and the ordering are edited in place in the wrapped statement, under
// its marker lines, so a search keeps the ordering and a re-ordering keeps the search. Every
// search and re-ordering reloads the whole result from the database. A search that finds
// exactly one row closes the dialog with OK. A field named ROWID (any case) is never shown and
// never offered for searching.

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/Value.h"
#include "lookup/LookupRequest.h"
#include "lookup/SearchCondition.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QShowEvent;

namespace r10::lookup {

class LookupGrid;
class LookupTableModel;
class SearchControls;

class PickListDialog : public QDialog {
    Q_OBJECT

public:
    explicit PickListDialog(QWidget* owner = nullptr);
    ~PickListDialog() override;

    // Shows every row of `statement` (ordered by the column named `orderColumn` when it is not
    // blank) modally and returns, on OK, the value of field number `resultField` (1-based, over all
    // fields) of the current row, typed as the field is; null on cancel or with no rows.
    // `defaultSearchField` (1-based over all field names, ROWID included) and `defaultOperator`
    // (1-based in the operator list) preselect the search; `style` offers or hides it. No
    // search runs at showing. The statement and the searches run on `connection`. The dialog
    // opens centred over the window of `opener` (where Qt places it when there is none). Throws
    // DbError when the statement fails: the dialog is not shown.
    db::Value pick(db::Connection& connection, const QString& statement, int resultField,
                   int defaultSearchField, int defaultOperator, PickListStyle style,
                   const QString& orderColumn, QWidget* opener = nullptr);

    // The search on the chosen column; failures are shown in the error box.
    void searchClicked();
    Comparison searchComparison(const QString& operador, const QString& valor) const;
    // Orders the list by the column at grid position `column`, ascending; the search stays.
    void columnTitleClicked(int column);
    void handleShow();
    void okClicked();
    void cancelClicked();

    const db::Dataset& resultRows() const { return resultRows_; }
    const QStringList& query() const { return query_; }
    SearchControls* controls() const { return controls_; }
    LookupGrid* resultGrid;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload(QStringList lines, std::optional<QString> searchValue);
    void loadRows(db::ResultSet rows);
    void search();

    SearchControls* controls_;
    db::Dataset resultRows_;
    LookupTableModel* model_;
    db::Connection* connection_ = nullptr; // the one Open was given
    QStringList query_;
    std::optional<QString> searchValue_; // bound to the condition in query_, when there is one
    PickListStyle style_ = PickListStyle::WordSearch;
};

// The module-wide instance while the module is loaded; null before load and after LibExit.
PickListDialog* pickListDialog();
void setPickListDialog(PickListDialog* instance);

} // namespace r10::lookup
