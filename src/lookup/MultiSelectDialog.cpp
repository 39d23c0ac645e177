#include "lookup/MultiSelectDialog.h"

#include "db/DbError.h"
#include "framework/ErrorDisplay.h"
#include "framework/FlatButton.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupTableModel.h"
#include "lookup/SearchControls.h"
#include "lookup/ValueText.h"
#include "framework/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

namespace r10::lookup {

namespace {

TF_PesquisaGlobal7Report* globalInstance = nullptr;

constexpr int kClientWidth = 526;
constexpr int kClientHeight = 380;
constexpr int kSelectionColumnWidth = 41;
constexpr int kFirstDataColumnMinimumWidth = 50;
constexpr int kIconSize = 16;
// With more data columns than this the columns take their contents' width; with fewer they
// share the grid's width.
constexpr int kStretchedColumnsLimit = 3;
// Rows measured when columns take their contents' width: those in view and then more up to
// this many. Measuring every row of a long result would cost more than the search itself.
constexpr int kRowsMeasuredForWidth = 250;

const QString kActiveColumnDefault = QStringLiteral("ATIVO");
const QString kSelectionField = QStringLiteral("SEL");

enum class IconKind { All, None, Invert };

// The bottom bar's icons: a ticked box, an empty box, a ticked box over an empty one.
QIcon selectionIcon(IconKind kind) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto box = [&](QRectF rect, bool ticked) {
        painter.setPen(QPen(QColor(40, 40, 40), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(rect);
        if (!ticked)
            return;
        painter.setPen(QPen(QColor(0, 110, 0), 2));
        const QPointF a(rect.left() + rect.width() * 0.2, rect.top() + rect.height() * 0.5);
        const QPointF b(rect.left() + rect.width() * 0.45, rect.bottom() - rect.height() * 0.2);
        const QPointF c(rect.right() - rect.width() * 0.15, rect.top() + rect.height() * 0.2);
        const QPointF tick[] = {a, b, c};
        painter.drawPolyline(tick, 3);
    };
    switch (kind) {
    case IconKind::All:
        box(QRectF(1.5, 1.5, 13, 13), true);
        break;
    case IconKind::None:
        box(QRectF(1.5, 1.5, 13, 13), false);
        break;
    case IconKind::Invert:
        box(QRectF(5.5, 5.5, 10, 10), false);
        box(QRectF(0.5, 0.5, 10, 10), true);
        break;
    }
    return QIcon(pixmap);
}

framework::FlatButton* selectionButton(QWidget* parent, const QString& name, const QString& hint,
                                       IconKind kind) {
    auto* button = new framework::FlatButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(selectionIcon(kind));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

bool isTicked(const db::Value& sel) {
    return !sel.isMissing() && sel.toDouble() != 0;
}

int positionFrom(const db::Value& value) {
    return value.isMissing() ? 0 : value.toInt32();
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget* owner)
    : QDialog(owner), cdsMain_(QStringLiteral("cdsMain")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(kClientWidth, kClientHeight);

    controls_ = new SearchControls(*this);

    pnlAtivo = new QWidget(controls_->Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* activeLayout = new QHBoxLayout(pnlAtivo);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    activeLayout->addWidget(chkAtivos);
    activeLayout->addWidget(chkInativos);
    activeLayout->addStretch();
    controls_->panelLayout()->addWidget(pnlAtivo, 1, 0, 1, 3);

    model_ = new LookupTableModel(cdsMain_, this);
    model_->setColumns(std::vector<int>(grdAtivo + 1, -1));
    cxGrid1 = new LookupGrid(*model_, cdsMain_, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setResizeContentsPrecision(kRowsMeasuredForWidth);
    // The current row: white text on dark blue, whether or not the grid has the focus.
    QPalette gridPalette = cxGrid1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        gridPalette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        gridPalette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(gridPalette);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* bottomLayout = new QHBoxLayout(pnlMultiplasSelecao);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    bottomLayout->setSpacing(2);
    b_SelecionarTodos = selectionButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                        QStringLiteral("Selecionar Todos"), IconKind::All);
    b_DesmarcarTodos = selectionButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                       QStringLiteral("Desmarcar Todos"), IconKind::None);
    b_InverterSelecao = selectionButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                        QStringLiteral("Inverter Seleção"), IconKind::Invert);
    bottomLayout->addWidget(b_SelecionarTodos);
    bottomLayout->addWidget(b_DesmarcarTodos);
    bottomLayout->addWidget(b_InverterSelecao);
    bottomLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls_->ToolBar1);
    layout->addWidget(controls_->Panel1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);

    connect(controls_, &SearchControls::okRequested, this, &TF_PesquisaGlobal7Report::B_OKClick);
    connect(controls_, &SearchControls::cancelRequested, this,
            &TF_PesquisaGlobal7Report::B_CancelaClick);
    connect(controls_, &SearchControls::searchRequested, this,
            &TF_PesquisaGlobal7Report::B_LocalizaClick);
    connect(controls_, &SearchControls::searchFromBoxRequested, this, [this] {
        B_LocalizaClick();
        cxGrid1->setFocus();
    });
    connect(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkAtivosClick);
    connect(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkInativosClick);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            &TF_PesquisaGlobal7Report::cxGrid1DblClick);
    b_SelecionarTodos->SetOnClick([this](QObject*) { b_SelecionarTodosClick(); });
    b_DesmarcarTodos->SetOnClick([this](QObject*) { b_DesmarcarTodosClick(); });
    b_InverterSelecao->SetOnClick([this](QObject*) { b_InverterSelecaoClick(); });

    ReiniciaParametros();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() {
    if (globalInstance == this)
        globalInstance = nullptr;
}

void TF_PesquisaGlobal7Report::ReiniciaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

Comparison TF_PesquisaGlobal7Report::Predicado(const QString& operador,
                                               const QString& valor) const {
    return comparisonFor(operador, valor);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    try {
        prepare();
    } catch (const std::exception&) {
        // The caller learns of the failure by the missing list; the user sees nothing.
        ReiniciaParametros();
        cdsMain_.close();
        return std::nullopt;
    }

    std::optional<QStringList> result;
    if (exec() == QDialog::Accepted)
        result = resultList();
    ReiniciaParametros();
    cdsMain_.close();
    return result;
}

void TF_PesquisaGlobal7Report::prepare() {
    pnlMultiplasSelecao->setVisible(multiSelection());

    // A statement that mentions ATIVO anywhere is taken to carry the active flag under that
    // name; another name must come from the caller.
    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
        parametrosPesquisa.Sql.toUpper().contains(kActiveColumnDefault))
        parametrosPesquisa.nomeCampoAtivo = kActiveColumnDefault;
    activeFilterShown_ = !parametrosPesquisa.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(activeFilterShown_);

    PreparaConsulta();

    QStringList names;
    for (int i = 0; i < cdsMain_.fieldCount(); ++i)
        names.append(cdsMain_.field(i).name());
    controls_->ComboBox1->clear();
    controls_->ComboBox1->addItems(names);
    const auto removeEntry = [&](const QString& upperName) {
        for (int i = 0; i < controls_->ComboBox1->count(); ++i) {
            if (controls_->ComboBox1->itemText(i).toUpper() == upperName) {
                controls_->ComboBox1->removeItem(i);
                return;
            }
        }
    };
    if (activeFilterShown_)
        removeEntry(parametrosPesquisa.nomeCampoAtivo.toUpper());
    if (multiSelection())
        removeEntry(kSelectionField);

    bindColumns();
    layOutColumns();

    controls_->ComboBox1->setCurrentIndex(positionFrom(parametrosPesquisa.DefaultField) - 1);
    controls_->ComboBox2->setCurrentIndex(positionFrom(parametrosPesquisa.DefaultOperator) - 1);
}

void TF_PesquisaGlobal7Report::PreparaConsulta() {
    cdsMain_.close();
    query_ = wrappedStatement(parametrosPesquisa.Sql);
    loadRows(runLookupStatement(query_, std::nullopt));
}

void TF_PesquisaGlobal7Report::bindColumns() {
    // Field i lands on grid position i with multi-selection (SEL on the selection column) and
    // on position i + 1 otherwise; fields beyond the grid's nine data columns are not shown.
    const int offset = multiSelection() ? 0 : 1;
    std::vector<int> fieldForColumn(grdAtivo + 1, -1);
    int activeField = -1;
    for (int field = 0; field < cdsMain_.fieldCount(); ++field) {
        if (field + offset < grdAtivo)
            fieldForColumn[static_cast<std::size_t>(field + offset)] = field;
        if (activeFilterShown_ && activeField < 0 &&
            cdsMain_.field(field).name().toUpper() == parametrosPesquisa.nomeCampoAtivo.toUpper())
            activeField = field;
    }
    fieldForColumn[grdAtivo] = activeField;
    model_->setColumns(std::move(fieldForColumn));
    model_->setCheckColumn(multiSelection() ? grdColunSelecionado : -1);
    model_->setActiveField(activeField);
    shownDataColumns_ = cdsMain_.fieldCount() - (activeField >= 0 ? 1 : 0);
}

void TF_PesquisaGlobal7Report::layOutColumns() {
    // Shown: positions 0 to k - 1 with multi-selection, 1 to k otherwise, k being the number of
    // fields without the active flag. The grid resets its columns with every new result, so
    // this runs after each load.
    const int first = multiSelection() ? 0 : 1;
    const int last = first + shownDataColumns_ - 1;
    for (int column = 0; column <= grdAtivo; ++column)
        cxGrid1->setColumnHidden(column, column < first || column > last || column == grdAtivo);

    QHeaderView* header = cxGrid1->horizontalHeader();
    header->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
    header->resizeSection(grdColunSelecionado, kSelectionColumnWidth);
    const bool stretched = shownDataColumns_ <= kStretchedColumnsLimit;
    for (int column = 1; column < grdAtivo; ++column)
        header->setSectionResizeMode(column,
                                     stretched ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!stretched) {
        for (int column = 1; column <= last; ++column)
            cxGrid1->resizeColumnToContents(column);
        if (header->sectionSize(1) < kFirstDataColumnMinimumWidth)
            header->resizeSection(1, kFirstDataColumnMinimumWidth);
    }
}

void TF_PesquisaGlobal7Report::loadRows(db::ResultSet rows) {
    cdsMain_.open(std::move(rows));
    layOutColumns();
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_PesquisaGlobal7Report::FormShow() {
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    controls_->Word_Search->setFocus();
    controls_->Word_Search->selectAll();
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() {
    framework::RunEventHandler(this, [this] { search(); });
}

void TF_PesquisaGlobal7Report::search() {
    if (activeFilterShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                                 QStringLiteral("Informe uma das situações, \"Ativo\" ou "
                                                "\"Inativo\" !"));
        return;
    }
    const WaitCursor wait;
    const SearchCondition condition = controls_->condition();
    std::optional<QString> activeLine;
    if (activeFilterShown_)
        activeLine = activeConditionLine(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                         chkInativos->isChecked());
    QStringList lines = wrappedSearchStatement(parametrosPesquisa.Sql, condition.line, activeLine);
    // The rows on show stay until the new ones have arrived: a failing search keeps them.
    db::ResultSet rows = runLookupStatement(lines, condition.value);
    query_ = std::move(lines);
    loadRows(std::move(rows));
    if (!vAtualizandoCheck && cdsMain_.recordCount() == 1)
        controls_->acceptSoon();
}

void TF_PesquisaGlobal7Report::searchFromActiveBox() {
    vAtualizandoCheck = true;
    B_LocalizaClick();
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkAtivosClick() {
    searchFromActiveBox();
}

void TF_PesquisaGlobal7Report::chkInativosClick() {
    searchFromActiveBox();
}

void TF_PesquisaGlobal7Report::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick() {
    reject();
}

void TF_PesquisaGlobal7Report::cxGrid1DblClick() {
    framework::RunEventHandler(this, [this] {
        if (!cdsMain_.isActive() || cdsMain_.isEmpty())
            return;
        if (multiSelection())
            setCurrentTick(true);
        accept();
    });
}

void TF_PesquisaGlobal7Report::setCurrentTick(bool ticked) {
    cdsMain_.edit();
    cdsMain_.field(0).setValue(db::Value::int32(ticked ? 1 : 0));
    cdsMain_.post();
}

void TF_PesquisaGlobal7Report::setTicks(Tick tick) {
    if (!multiSelection() || !cdsMain_.isActive() || cdsMain_.isEmpty())
        return;
    const LookupGrid::PauseFollowing pause(*cxGrid1);
    const int current = cdsMain_.recNo();
    for (cdsMain_.first(); !cdsMain_.eof(); cdsMain_.next()) {
        const bool ticked = isTicked(cdsMain_.field(0).value());
        setCurrentTick(tick == Tick::All || (tick == Tick::Invert && !ticked));
    }
    cdsMain_.setRecNo(current);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() {
    setTicks(Tick::All);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() {
    setTicks(Tick::None);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() {
    setTicks(Tick::Invert);
}

QString TF_PesquisaGlobal7Report::keyOf(int row) const {
    const int field = ResultField + (multiSelection() ? 1 : 0);
    return valueText(cdsMain_.valueAt(row, field));
}

QStringList TF_PesquisaGlobal7Report::resultList() const {
    QStringList keys;
    try {
        if (!multiSelection()) {
            keys.append(cdsMain_.isEmpty() ? QString() : keyOf(cdsMain_.recNo() - 1));
        } else if (cdsMain_.recordCount() == 1) {
            keys.append(keyOf(0));
        } else {
            for (int row = 0; row < cdsMain_.recordCount(); ++row) {
                const db::Value& sel = cdsMain_.valueAt(row, 0);
                if (!sel.isMissing() && sel.toDouble() == 1)
                    keys.append(keyOf(row));
            }
        }
    } catch (const std::exception&) {
        // The keys gathered before the failure are what the user gets; the caller has no way
        // to recover the rest either.
    }
    return keys;
}

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report() {
    return globalInstance;
}

void setF_PesquisaGlobal7Report(TF_PesquisaGlobal7Report* instance) {
    globalInstance = instance;
}

} // namespace r10::lookup
