#include "lookup/PickListDialog.h"

#include "framework/ErrorDisplay.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupTableModel.h"
#include "lookup/SearchControls.h"
#include "framework/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <numeric>

namespace r10::lookup {

namespace {

TF_PesquisaGlobal7* globalInstance = nullptr;

constexpr int kClientWidth = 506;
constexpr int kClientHeight = 360;
constexpr int kIndicatorWidth = 14;

const QString kRowId = QStringLiteral("ROWID");

bool isRowId(const QString& name) {
    return name.toUpper() == kRowId;
}

// Closes the dataset when Open leaves, also by an exception.
class CloseOnExit {
public:
    explicit CloseOnExit(db::Dataset& dataset) : dataset_(dataset) {}
    ~CloseOnExit() { dataset_.close(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    db::Dataset& dataset_;
};

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget* owner)
    : QDialog(owner), cdsMain_(QStringLiteral("cdsMain")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(kClientWidth, kClientHeight);

    controls_ = new SearchControls(*this);
    model_ = new LookupTableModel(cdsMain_, this);
    model_->setRowIndicator(true);
    DBGrid1 = new LookupGrid(*model_, cdsMain_, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QHeaderView* titles = DBGrid1->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->setFixedWidth(kIndicatorWidth);
    DBGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls_->ToolBar1);
    layout->addWidget(controls_->Panel1);
    layout->addWidget(DBGrid1, 1);

    connect(controls_, &SearchControls::okRequested, this, &TF_PesquisaGlobal7::B_OKClick);
    connect(controls_, &SearchControls::cancelRequested, this, &TF_PesquisaGlobal7::B_CancelaClick);
    connect(controls_, &SearchControls::searchRequested, this,
            &TF_PesquisaGlobal7::B_LocalizaClick);
    connect(controls_, &SearchControls::searchFromBoxRequested, this, [this] {
        B_LocalizaClick();
        DBGrid1->setFocus();
    });
    connect(titles, &QHeaderView::sectionClicked, this, &TF_PesquisaGlobal7::DBGrid1TitleClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal7::B_OKClick);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
    if (globalInstance == this)
        globalInstance = nullptr;
}

Comparison TF_PesquisaGlobal7::Predicado(const QString& operador, const QString& valor) const {
    return comparisonFor(operador, valor);
}

db::Value TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField,
                                   int DefaultOperator, pgStyle Style, const QString& OrderField) {
    const CloseOnExit closeOnExit(cdsMain_);
    style_ = Style;
    cdsMain_.close();
    query_ = pickListStatement(SQL, OrderField);
    searchValue_.reset();
    loadRows(runLookupStatement(query_, std::nullopt));

    const bool offered = Style == pgStyle::pgWordSearch;
    controls_->setSearchOffered(offered);
    if (offered) {
        QComboBox* columns = controls_->ComboBox1;
        columns->clear();
        for (int i = 0; i < cdsMain_.fieldCount(); ++i)
            columns->addItem(cdsMain_.field(i).name());
        // Preselected over the full list; the ROWID entry goes afterwards.
        columns->setCurrentIndex(DefaultField - 1);
        for (int i = columns->count() - 1; i >= 0; --i) {
            if (isRowId(columns->itemText(i))) {
                columns->removeItem(i);
                break;
            }
        }
        controls_->ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    if (exec() != QDialog::Accepted || cdsMain_.isEmpty())
        return db::Value::null();
    return cdsMain_.field(ResultField - 1).value();
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_PesquisaGlobal7::FormShow() {
    if (style_ == pgStyle::pgWordSearch) {
        controls_->Word_Search->setFocus();
        controls_->Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::loadRows(db::ResultSet rows) {
    cdsMain_.open(std::move(rows));
    if (model_->columnCount() != cdsMain_.fieldCount()) {
        std::vector<int> fieldForColumn(static_cast<std::size_t>(cdsMain_.fieldCount()));
        std::iota(fieldForColumn.begin(), fieldForColumn.end(), 0);
        model_->setColumns(std::move(fieldForColumn));
    }
    // The grid resets its columns with every new result.
    for (int column = 0; column < cdsMain_.fieldCount(); ++column)
        DBGrid1->setColumnHidden(column, isRowId(cdsMain_.field(column).name()));
}

void TF_PesquisaGlobal7::reload(QStringList lines, std::optional<QString> searchValue) {
    const WaitCursor wait;
    // The statement and the rows on show change only when the new rows have arrived.
    db::ResultSet rows = runLookupStatement(lines, searchValue);
    query_ = std::move(lines);
    searchValue_ = std::move(searchValue);
    loadRows(std::move(rows));
}

void TF_PesquisaGlobal7::B_LocalizaClick() {
    framework::RunEventHandler(this, [this] { search(); });
}

void TF_PesquisaGlobal7::search() {
    const SearchCondition condition = controls_->condition();
    QStringList lines = query_;
    replaceSearchCondition(lines, condition.line);
    reload(std::move(lines), condition.value);
    if (cdsMain_.recordCount() == 1)
        controls_->acceptSoon();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column) {
    framework::RunEventHandler(this, [&] {
        const int field = model_->fieldForColumn(column);
        if (!cdsMain_.isActive() || field < 0 || field >= cdsMain_.fieldCount())
            return;
        QStringList lines = query_;
        replaceOrdering(lines, cdsMain_.field(field).name());
        reload(std::move(lines), searchValue_);
    });
}

void TF_PesquisaGlobal7::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick() {
    reject();
}

TF_PesquisaGlobal7* F_PesquisaGlobal7() {
    return globalInstance;
}

void setF_PesquisaGlobal7(TF_PesquisaGlobal7* instance) {
    globalInstance = instance;
}

} // namespace r10::lookup
