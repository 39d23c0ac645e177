/*
 * Runs a modal search over a caller's SELECT and returns the keys of the chosen rows. pick() first
 * runs the bare statement to learn its fields, sets up the search panel and grid from them, then
 * shows the dialog; showing it starts the first filtered search. Each search sends a new
 * statement, and its rows pass through resultRows_ to the model and the grid. Ticks are stored in
 * field 0 of those rows, and resultList reads them back after acceptance. The caller fills
 * lookupRequest before every call, because pick() resets it on every way out.
 */
#include "lookup/MultiSelectDialog.h"

#include "db/DbError.h"
#include "framework/DialogPlacement.h"
#include "framework/ErrorDisplay.h"
#include "framework/FlatButton.h"
#include "framework/WaitCursor.h"
#include "framework/WindowPlatform.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupTableModel.h"
#include "lookup/SearchControls.h"
#include "lookup/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

namespace r10::lookup {

namespace {

// Not owned here: setMultiSelectDialog only stores the pointer, and the dialog's destructor clears
// it so that no caller is handed a destroyed dialog.
MultiSelectDialog* globalInstance = nullptr;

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

// In upper case because names are converted with toUpper before they are compared with it.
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
        // The points scale with the box. For the 13-unit box at 1.5 they are about (4.1, 8),
        // (7.35, 11.9) and (12.55, 4.1): down to the low point, then up to the right.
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
        // The empty box is drawn first so that the ticked one covers its corner.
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

// A missing flag counts as unticked, and so does zero.
bool isTicked(const db::Value& sel) {
    return !sel.isMissing() && sel.toDouble() != 0;
}

// Request positions start at 1, and the caller of this function subtracts 1. A missing value gives
// 0 and so index -1, which leaves a combo box with nothing selected.
int positionFrom(const db::Value& value) {
    return value.isMissing() ? 0 : value.toInt32();
}

} // namespace

MultiSelectDialog::MultiSelectDialog(QWidget* owner)
    : QDialog(owner), resultRows_(QStringLiteral("cdsMain")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    framework::KeepHostRunningOnClose(*this);
    resize(kClientWidth, kClientHeight);

    controls_ = new SearchControls(*this);

    activePanel = new QWidget(controls_->searchPanel);
    activePanel->setObjectName(QStringLiteral("pnlAtivo"));
    auto* activeLayout = new QHBoxLayout(activePanel);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeBox = new QCheckBox(QStringLiteral("Ativos"), activePanel);
    activeBox->setObjectName(QStringLiteral("chkAtivos"));
    inactiveBox = new QCheckBox(QStringLiteral("Inativos"), activePanel);
    inactiveBox->setObjectName(QStringLiteral("chkInativos"));
    activeLayout->addWidget(activeBox);
    activeLayout->addWidget(inactiveBox);
    activeLayout->addStretch();
    controls_->panelLayout()->addWidget(activePanel, 1, 0, 1, 3);

    model_ = new LookupTableModel(resultRows_, this);
    // The grid has its full set of columns from the start, all unbound. Later requests change only
    // which field each one shows, so the column positions stay valid between calls.
    model_->setColumns(std::vector<int>(kActiveColumn + 1, -1));
    resultGrid = new LookupGrid(*model_, resultRows_, this);
    resultGrid->setObjectName(QStringLiteral("cxGrid1"));
    resultGrid->verticalHeader()->hide();
    resultGrid->horizontalHeader()->setResizeContentsPrecision(kRowsMeasuredForWidth);
    // The current row: white text on dark blue, whether or not the grid has the focus.
    QPalette gridPalette = resultGrid->palette();
    // Qt takes the colours from the Inactive group when the window is not the active one, so both
    // groups need them.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        gridPalette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        gridPalette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    resultGrid->setPalette(gridPalette);

    tickPanel = new QWidget(this);
    tickPanel->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* bottomLayout = new QHBoxLayout(tickPanel);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    bottomLayout->setSpacing(2);
    tickAllButton = selectionButton(tickPanel, QStringLiteral("b_SelecionarTodos"),
                                    QStringLiteral("Selecionar Todos"), IconKind::All);
    untickAllButton = selectionButton(tickPanel, QStringLiteral("b_DesmarcarTodos"),
                                      QStringLiteral("Desmarcar Todos"), IconKind::None);
    invertTicksButton = selectionButton(tickPanel, QStringLiteral("b_InverterSelecao"),
                                        QStringLiteral("Inverter Seleção"), IconKind::Invert);
    bottomLayout->addWidget(tickAllButton);
    bottomLayout->addWidget(untickAllButton);
    bottomLayout->addWidget(invertTicksButton);
    bottomLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls_->toolBar);
    layout->addWidget(controls_->searchPanel);
    layout->addWidget(resultGrid, 1);
    layout->addWidget(tickPanel);

    connect(controls_, &SearchControls::okRequested, this, &MultiSelectDialog::okClicked);
    connect(controls_, &SearchControls::cancelRequested, this, &MultiSelectDialog::cancelClicked);
    connect(controls_, &SearchControls::searchRequested, this, &MultiSelectDialog::searchClicked);
    // Unlike the search button, a search started from the text box moves the focus to the grid,
    // ready for choosing a row by keyboard.
    connect(controls_, &SearchControls::searchFromBoxRequested, this, [this] {
        searchClicked();
        resultGrid->setFocus();
    });
    // Connected to clicked rather than toggled, so the setChecked calls in handleShow do not each
    // start a search of their own.
    connect(activeBox, &QCheckBox::clicked, this, &MultiSelectDialog::activeBoxClicked);
    connect(inactiveBox, &QCheckBox::clicked, this, &MultiSelectDialog::inactiveBoxClicked);
    connect(resultGrid, &QAbstractItemView::doubleClicked, this,
            &MultiSelectDialog::gridDoubleClicked);
    connect(tickAllButton, &QAbstractButton::clicked, this, &MultiSelectDialog::tickAllClicked);
    connect(untickAllButton, &QAbstractButton::clicked, this, &MultiSelectDialog::untickAllClicked);
    connect(invertTicksButton, &QAbstractButton::clicked, this,
            &MultiSelectDialog::invertTicksClicked);

    resetRequest();
}

MultiSelectDialog::~MultiSelectDialog() {
    if (globalInstance == this)
        globalInstance = nullptr;
}

// keyField is not part of the record and keeps its value from one call to the next.
void MultiSelectDialog::resetRequest() {
    lookupRequest = LookupRequest{};
}

Comparison MultiSelectDialog::searchComparison(const QString& operador,
                                               const QString& valor) const {
    return comparisonFor(operador, valor);
}

// Blocks until the dialog closes. An empty optional means either that the user cancelled or that
// preparation failed; an accepted dialog gives a list, which may itself be empty.
std::optional<QStringList> MultiSelectDialog::pick(db::Connection& connection, QWidget* opener) {
    connection_ = &connection;
    try {
        prepare();
    } catch (const std::exception&) {
        // The caller learns of the failure by the missing list; the user sees nothing.
        resetRequest();
        resultRows_.close();
        return std::nullopt;
    }

    if (opener)
        framework::centreOver(*this, *opener);
    std::optional<QStringList> result;
    // The list is built while the rows are still open; the close below takes them away.
    if (exec() == QDialog::Accepted)
        result = resultList();
    resetRequest();
    resultRows_.close();
    return result;
}

// The order matters: the active column is settled first because the field binding and the column
// box depend on it, and the statement must have run before its field names can be read.
void MultiSelectDialog::prepare() {
    tickPanel->setVisible(multiSelection());

    // A statement that mentions ATIVO anywhere is taken to carry the active flag under that
    // name; another name must come from the caller.
    if (lookupRequest.activeColumn.isEmpty() &&
        lookupRequest.statement.toUpper().contains(kActiveColumnDefault))
        lookupRequest.activeColumn = kActiveColumnDefault;
    activeFilterShown_ = !lookupRequest.activeColumn.isEmpty();
    activePanel->setVisible(activeFilterShown_);

    prepareStatement();

    QStringList names;
    for (int i = 0; i < resultRows_.fieldCount(); ++i)
        names.append(resultRows_.field(i).name());
    controls_->columnBox->clear();
    controls_->columnBox->addItems(names);
    // Stops at the first match, since removing an entry shifts the indexes of those after it.
    const auto removeEntry = [&](const QString& upperName) {
        for (int i = 0; i < controls_->columnBox->count(); ++i) {
            if (controls_->columnBox->itemText(i).toUpper() == upperName) {
                controls_->columnBox->removeItem(i);
                return;
            }
        }
    };
    if (activeFilterShown_)
        removeEntry(lookupRequest.activeColumn.toUpper());
    if (multiSelection())
        removeEntry(kSelectionField);

    // loadRows has already laid the grid out once, but with the column count from before this
    // request. bindColumns sets the new count, so the layout has to follow it again.
    bindColumns();
    layOutColumns();

    // Positions count the entries left after the removals. With the fields SEL, CODIGO and NOME
    // ticked by SEL, the box holds CODIGO and NOME, and the default of 2 gives index 1, NOME.
    controls_->columnBox->setCurrentIndex(positionFrom(lookupRequest.defaultSearchField) - 1);
    controls_->operatorBox->setCurrentIndex(positionFrom(lookupRequest.defaultOperator) - 1);
}

// Runs the statement with no condition, so its fields are known before the user can search. The
// old rows are closed first, so a failure leaves no result from an earlier request behind.
void MultiSelectDialog::prepareStatement() {
    resultRows_.close();
    query_ = wrappedStatement(lookupRequest.statement);
    loadRows(runLookupStatement(*connection_, query_, std::nullopt));
}

void MultiSelectDialog::bindColumns() {
    // Field i lands on grid position i with multi-selection (SEL on the selection column) and
    // on position i + 1 otherwise; fields beyond the grid's nine data columns are not shown.
    const int offset = multiSelection() ? 0 : 1;
    std::vector<int> fieldForColumn(kActiveColumn + 1, -1);
    int activeField = -1;
    for (int field = 0; field < resultRows_.fieldCount(); ++field) {
        if (field + offset < kActiveColumn)
            fieldForColumn[static_cast<std::size_t>(field + offset)] = field;
        // The first field with the name wins if the statement returns it twice; case is ignored on
        // both sides.
        if (activeFilterShown_ && activeField < 0 &&
            resultRows_.field(field).name().toUpper() == lookupRequest.activeColumn.toUpper())
            activeField = field;
    }
    // This position is never shown. It is bound whatever the flag's place among the fields, even
    // one past the data columns.
    fieldForColumn[kActiveColumn] = activeField;
    model_->setColumns(std::move(fieldForColumn));
    model_->setCheckColumn(multiSelection() ? kTickColumn : -1);
    model_->setActiveField(activeField);
    // With SEL, CODIGO, NOME and ATIVO the count is 4 - 1 = 3, so layOutColumns shows positions 0
    // to 2 and ATIVO at 3 stays hidden. Without SEL the three fields sit at 1 to 3, the count is
    // 2, and positions 1 and 2 are shown.
    shownDataColumns_ = resultRows_.fieldCount() - (activeField >= 0 ? 1 : 0);
}

void MultiSelectDialog::layOutColumns() {
    // Shown: positions 0 to k - 1 with multi-selection, 1 to k otherwise, k being the number of
    // fields without the active flag. The grid resets its columns with every new result, so
    // this runs after each load.
    const int first = multiSelection() ? 0 : 1;
    const int last = first + shownDataColumns_ - 1;
    for (int column = 0; column <= kActiveColumn; ++column)
        resultGrid->setColumnHidden(column,
                                    column < first || column > last || column == kActiveColumn);

    QHeaderView* header = resultGrid->horizontalHeader();
    // The tick column keeps a fixed width, so it takes no part when the data columns share out the
    // rest.
    header->setSectionResizeMode(kTickColumn, QHeaderView::Fixed);
    header->resizeSection(kTickColumn, kSelectionColumnWidth);
    // The count includes SEL: with ticks, SEL and two data columns still stretch, while SEL and
    // three are sized by content.
    const bool stretched = shownDataColumns_ <= kStretchedColumnsLimit;
    for (int column = 1; column < kActiveColumn; ++column)
        header->setSectionResizeMode(column,
                                     stretched ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!stretched) {
        for (int column = 1; column <= last; ++column)
            resultGrid->resizeColumnToContents(column);
        // Only the first data column has a minimum, because short codes would otherwise make it
        // very narrow.
        if (header->sectionSize(1) < kFirstDataColumnMinimumWidth)
            header->resizeSection(1, kFirstDataColumnMinimumWidth);
    }
}

// Opening the rows resets the model, and the reset undoes the grid's column settings, so the
// layout must come second.
void MultiSelectDialog::loadRows(db::ResultSet rows) {
    resultRows_.open(std::move(rows));
    layOutColumns();
}

void MultiSelectDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not reset the boxes or search again.
    if (!event->spontaneous())
        handleShow();
}

// Every call starts with active rows only, whatever the user chose the last time. The flag is
// cleared so that this first search may accept a single row by itself.
void MultiSelectDialog::handleShow() {
    updatingTicks_ = false;
    activeBox->setChecked(true);
    inactiveBox->setChecked(false);
    controls_->searchBox->setFocus();
    controls_->searchBox->selectAll();
    searchClicked();
}

void MultiSelectDialog::searchClicked() {
    framework::RunEventHandler(this, [this] { search(); });
}

void MultiSelectDialog::search() {
    // With neither box ticked there is no meaningful active condition, so nothing is sent and the
    // rows on show stay.
    if (activeFilterShown_ && !activeBox->isChecked() && !inactiveBox->isChecked()) {
        framework::ShowMessageBox(this, QMessageBox::Information,
                                  QStringLiteral("Informe uma das situações, \"Ativo\" ou "
                                                 "\"Inativo\" !"));
        return;
    }
    const framework::WaitCursor wait;
    const SearchCondition condition = controls_->condition();
    std::optional<QString> activeLine;
    // The line is absent when the request has no active column, and present but empty when both
    // boxes are ticked.
    if (activeFilterShown_)
        activeLine = activeConditionLine(lookupRequest.activeColumn, activeBox->isChecked(),
                                         inactiveBox->isChecked());
    QStringList lines = wrappedSearchStatement(lookupRequest.statement, condition.line, activeLine);
    // The rows on show stay until the new ones have arrived: a failing search keeps them.
    db::ResultSet rows = runLookupStatement(*connection_, lines, condition.value);
    // Stored only after the statement has succeeded, so query_ keeps describing the rows in the
    // grid.
    query_ = std::move(lines);
    loadRows(std::move(rows));
    // A single hit needs no choice and is accepted for the user. A search started from the active
    // boxes is exempt, since changing the filter should not close the dialog.
    if (!updatingTicks_ && resultRows_.recordCount() == 1)
        controls_->acceptSoon();
}

// The flag covers just this one search. searchClicked shows a failure instead of throwing it, so
// the flag is cleared either way.
void MultiSelectDialog::searchFromActiveBox() {
    updatingTicks_ = true;
    searchClicked();
    updatingTicks_ = false;
}

void MultiSelectDialog::activeBoxClicked() {
    searchFromActiveBox();
}

void MultiSelectDialog::inactiveBoxClicked() {
    searchFromActiveBox();
}

void MultiSelectDialog::okClicked() {
    accept();
}

void MultiSelectDialog::cancelClicked() {
    reject();
}

void MultiSelectDialog::gridDoubleClicked() {
    // The clicks have already made the row the dataset's current one through the grid. With
    // multi-selection it is ticked as well, so it joins the rows ticked before; on an empty result
    // the dialog stays open.
    framework::RunEventHandler(this, [this] {
        if (!resultRows_.isActive() || resultRows_.isEmpty())
            return;
        if (multiSelection())
            setCurrentTick(true);
        accept();
    });
}

// Works on the dataset's current row and needs SEL as field 0, so it may be called only with
// multi-selection and a row present.
void MultiSelectDialog::setCurrentTick(bool ticked) {
    resultRows_.edit();
    resultRows_.field(0).setValue(db::Value::int32(ticked ? 1 : 0));
    resultRows_.post();
}

void MultiSelectDialog::setTicks(Tick tick) {
    if (!multiSelection() || !resultRows_.isActive() || resultRows_.isEmpty())
        return;
    // Without the pause the grid would follow the cursor through every row. It ends after the
    // cursor has been put back below, so the grid resumes on the row the user was on.
    const LookupGrid::PauseFollowing pause(*resultGrid);
    const int current = resultRows_.recNo();
    for (resultRows_.first(); !resultRows_.eof(); resultRows_.next()) {
        const bool ticked = isTicked(resultRows_.field(0).value());
        // All writes 1 throughout and None writes 0, since both tests fail for it. Invert turns a
        // ticked row into 0 and an unticked one into 1.
        setCurrentTick(tick == Tick::All || (tick == Tick::Invert && !ticked));
    }
    resultRows_.setRecNo(current);
}

void MultiSelectDialog::tickAllClicked() {
    setTicks(Tick::All);
}

void MultiSelectDialog::untickAllClicked() {
    setTicks(Tick::None);
}

void MultiSelectDialog::invertTicksClicked() {
    setTicks(Tick::Invert);
}

// keyField counts data columns from 0, and SEL shifts them by one: keyField 0 reads field 1 with
// multi-selection and field 0 without.
QString MultiSelectDialog::keyOf(int row) const {
    const int field = keyField + (multiSelection() ? 1 : 0);
    return valueText(resultRows_.valueAt(row, field));
}

// Gathers the keys in the dataset's view order, not in the order of ticking. With several rows and
// none ticked the list is empty.
QStringList MultiSelectDialog::resultList() const {
    QStringList keys;
    try {
        if (!multiSelection()) {
            // An empty result still gives one entry, an empty text. Otherwise the key comes from
            // the current row: record 3 is row 2.
            keys.append(resultRows_.isEmpty() ? QString() : keyOf(resultRows_.recNo() - 1));
        } else if (resultRows_.recordCount() == 1) {
            // A lone row is returned whether it is ticked or not, which lets search() accept a
            // single hit without ticking it.
            keys.append(keyOf(0));
        } else {
            for (int row = 0; row < resultRows_.recordCount(); ++row) {
                const db::Value& sel = resultRows_.valueAt(row, 0);
                // Compares with exactly 1, the value setCurrentTick writes for a tick.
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

// Null until an instance has been set, and again once that instance is destroyed.
MultiSelectDialog* multiSelectDialog() {
    return globalInstance;
}

void setMultiSelectDialog(MultiSelectDialog* instance) {
    globalInstance = instance;
}

} // namespace r10::lookup
