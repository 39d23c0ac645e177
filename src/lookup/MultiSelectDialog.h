#pragma once

// The multi-selection lookup dialog: the user narrows the rows of a caller's SELECT with a
// one-column search, filters them by an active flag when the statement has one, ticks rows and
// confirms; Open returns the key text of each chosen row.
//
// Calling protocol (one instance serves every lookup of the module, F_PesquisaGlobal7Report()):
//  1. Fill parametrosPesquisa: Sql always; utilizaMultiplasSelecao true to pick several rows
//     (the statement then starts with "0 SEL"); optionally nomeCampoAtivo, DefaultField and
//     DefaultOperator.
//  2. Call Open(). It shows the dialog modally; showing runs the first search with the text
//     left in the search box by the previous lookup.
//  3. No list: the user cancelled, or the statement failed while the dialog was being prepared
//     (the user sees nothing then). Otherwise, with multi-selection, the keys of the ticked rows
//     in result order, or the key of the only row when the result has exactly one (ticked or
//     not); the list may be empty. With single selection, the key of the current row.
//  4. parametrosPesquisa is back at its reset values whatever happened: fill it for every call.
//
// The key of a row is the text (ValueText.h) of the data field at ResultField (0-based; the
// data fields are those after SEL with multi-selection, all fields otherwise).
//
// The statement's shape: SEL first (multi-selection), the key next, the active flag (numeric,
// 1 active, 0 inactive) last. Field names, as the server returns them, head the grid's columns,
// fill the search-column list and are quoted as column names in the search condition. The
// search value always travels as a bound parameter.

#include "db/Dataset.h"
#include "lookup/SearchCondition.h"
#include "lookup/LookupRequest.h"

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

class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT

public:
    // Grid positions: the selection column, the nine data columns 1 to 9, the hidden active
    // column.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int kDataColumns = 9;
    static constexpr int grdAtivo = 10;

    explicit TF_PesquisaGlobal7Report(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    // 0-based position, among the data fields, of the field whose text is a row's key. The
    // dialog never changes it.
    int ResultField = 0;

    std::optional<QStringList> Open();

    // Replaces the statement by the caller's statement wrapped with the marker lines and loads
    // its rows (this is how Open learns the fields). Throws DbError.
    void PreparaConsulta();
    // The search: the wrapped statement with the search condition (and the active filter), all
    // its rows loaded anew, so every tick is gone. A result of exactly one row closes the dialog
    // with OK unless the search came from an active/inactive box. A failure is shown in the
    // error box and the grid keeps the rows it had.
    void B_LocalizaClick();
    // The comparison for the operator entry `operador` and the search value `valor`.
    Comparison Predicado(const QString& operador, const QString& valor) const;
    // Puts parametrosPesquisa back at its reset values (ResultField is not touched).
    void ReiniciaParametros();

    void FormShow();
    void B_OKClick();
    void B_CancelaClick();
    void chkAtivosClick();
    void chkInativosClick();
    // Ticks the current row (multi-selection) and closes with OK; nothing with no rows.
    void cxGrid1DblClick();
    // Tick all, untick all, invert the ticks: every row in the grid's order, after which the
    // current row is the one before. Nothing with no rows.
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // The rows on show and the statement lines that loaded them.
    const db::Dataset& cdsMain() const { return cdsMain_; }
    const QStringList& query() const { return query_; }

    SearchControls* controls() const { return controls_; }
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    LookupGrid* cxGrid1;
    QWidget* pnlMultiplasSelecao;
    framework::FlatButton* b_SelecionarTodos;
    framework::FlatButton* b_DesmarcarTodos;
    framework::FlatButton* b_InverterSelecao;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Tick { All, None, Invert };

    bool multiSelection() const { return parametrosPesquisa.utilizaMultiplasSelecao; }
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
    db::Dataset cdsMain_;
    LookupTableModel* model_;
    QStringList query_;
    bool activeFilterShown_ = false;
    int shownDataColumns_ = 0;
    // True while a search runs because the user changed an active/inactive box: such a search
    // never closes the dialog by itself.
    bool vAtualizandoCheck = false;
};

// The module-wide instance while the module is loaded; null before load and after LibExit.
TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report();
void setF_PesquisaGlobal7Report(TF_PesquisaGlobal7Report* instance);

} // namespace r10::lookup
