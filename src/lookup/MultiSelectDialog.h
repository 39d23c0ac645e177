#pragma once

// The multi-selection lookup dialog: the user narrows the rows of a caller's SELECT with a
// one-column search, filters them by an active flag when the statement has one, ticks rows and
// confirms; Open returns the key text of each chosen row.
//
// Calling protocol (one instance serves every lookup of the module, multiSelectDialog()):
//  1. Fill lookupRequest: statement always; multiSelection true to pick several rows
//     (the statement then starts with "0 SEL"); optionally activeColumn, defaultSearchField and
//     defaultOperator.
//  2. Call pick(connection, opener). It shows the dialog modally, centred over the opener's
//     window; showing runs the first search with the text left in the search box by the
//     previous lookup.
//  3. No list: the user cancelled, or the statement failed while the dialog was being prepared
//     (the user sees nothing then). Otherwise, with multi-selection, the keys of the ticked rows
//     in result order, or the key of the only row when the result has exactly one (ticked or
//     not); the list may be empty. With single selection, the key of the current row.
//  4. lookupRequest is back at its reset values whatever happened: fill it for every call.
//
// The key of a row is the text (ValueText.h) of the data field at keyField (0-based; the
// data fields are those after SEL with multi-selection, all fields otherwise).
//
// The statement's shape: SEL first (multi-selection), the key next, the active flag (numeric,
// 1 active, 0 inactive) last. Field names, as the server returns them, head the grid's columns,
// fill the search-column list and are quoted as column names in the search condition. The
// search value always travels as a bound parameter.

#include "db/Connection.h"
#include "db/Dataset.h"
#include "lookup/LookupRequest.h"
#include "lookup/SearchCondition.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QCheckBox;
class QShowEvent;

namespace r10::framework {
class FlatButton;
}

namespace r10::lookup {

class LookupGrid;
class LookupTableModel;
class SearchControls;

class MultiSelectDialog : public QDialog {
    Q_OBJECT

public:
    // Grid positions: the selection column, the nine data columns 1 to 9, the hidden active
    // column.
    static constexpr int kTickColumn = 0;
    static constexpr int kDataColumns = 9;
    static constexpr int kActiveColumn = 10;

    explicit MultiSelectDialog(QWidget* owner = nullptr);
    ~MultiSelectDialog() override;

    LookupRequest lookupRequest;
    // 0-based position, among the data fields, of the field whose text is a row's key. The
    // dialog never changes it.
    int keyField = 0;

    // The statement and the searches run on `connection`. The dialog opens centred over the
    // window of `opener` (where Qt places it when there is none).
    std::optional<QStringList> pick(db::Connection& connection, QWidget* opener = nullptr);

    // Replaces the statement by the caller's statement wrapped with the marker lines and loads
    // its rows (this is how Open learns the fields). Throws DbError.
    void prepareStatement();
    // The search: the wrapped statement with the search condition (and the active filter), all
    // its rows loaded anew, so every tick is gone. A result of exactly one row closes the dialog
    // with OK unless the search came from an active/inactive box. A failure is shown in the
    // error box and the grid keeps the rows it had.
    void searchClicked();
    // The comparison for the operator entry `operador` and the search value `valor`.
    Comparison searchComparison(const QString& operador, const QString& valor) const;
    // Puts lookupRequest back at its reset values (keyField is not touched).
    void resetRequest();

    void handleShow();
    void okClicked();
    void cancelClicked();
    void activeBoxClicked();
    void inactiveBoxClicked();
    // Ticks the current row (multi-selection) and closes with OK; nothing with no rows.
    void gridDoubleClicked();
    // Tick all, untick all, invert the ticks: every row in the grid's order, after which the
    // current row is the one before. Nothing with no rows.
    void tickAllClicked();
    void untickAllClicked();
    void invertTicksClicked();

    // The rows on show and the statement lines that loaded them.
    const db::Dataset& resultRows() const { return resultRows_; }
    const QStringList& query() const { return query_; }

    SearchControls* controls() const { return controls_; }
    QWidget* activePanel;
    QCheckBox* activeBox;
    QCheckBox* inactiveBox;
    LookupGrid* resultGrid;
    QWidget* tickPanel;
    framework::FlatButton* tickAllButton;
    framework::FlatButton* untickAllButton;
    framework::FlatButton* invertTicksButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Tick { All, None, Invert };

    bool multiSelection() const { return lookupRequest.multiSelection; }
    void prepare();
    void bindColumns();
    void layOutColumns();
    void search();
    void loadRows(db::ResultSet rows);
    void searchFromActiveBox();
    void setTicks(Tick tick);
    void setCurrentTick(bool ticked);
    QStringList resultList() const;
    QString keyOf(int row) const;

    SearchControls* controls_;
    db::Dataset resultRows_;
    LookupTableModel* model_;
    db::Connection* connection_ = nullptr; // the one Open was given
    QStringList query_;
    bool activeFilterShown_ = false;
    int shownDataColumns_ = 0;
    // True while a search runs because the user changed an active/inactive box: such a search
    // never closes the dialog by itself.
    bool updatingTicks_ = false;
};

// The module-wide instance while the module is loaded; null before load and after LibExit.
MultiSelectDialog* multiSelectDialog();
void setMultiSelectDialog(MultiSelectDialog* instance);

} // namespace r10::lookup
