/*
 * Builds the request window of the pH register and turns its controls into one report run.
 * Positions are set by hand in buildControls, and handleShow fills the line list and today's date
 * each time the window is shown. Each of the three memos is a filter, empty meaning everything,
 * and its lookup first stores the memo's lines as an IN list, then adds the picked values to the
 * memo. Preview and print both go through prepareReport, which checks the numeric memos, collects
 * the controls into a request and has the report prepare it. Only a run that found rows goes on to
 * the preview or the printer.
 */
#include "reports/PhRegisterWindow.h"

#include "db/Connection.h"
#include "db/Dataset.h"
#include "framework/CommandAction.h"
#include "framework/DatasetComboBox.h"
#include "framework/DateEdit.h"
#include "framework/ErrorDisplay.h"
#include "framework/LineListEdit.h"
#include "framework/PrintDialog.h"
#include "framework/PrintProgress.h"
#include "framework/WaitCursor.h"
#include "lookup/MultiSelectDialog.h"
#include "reportengine/Renderer.h"
#include "reports/FilterPreparation.h"
#include "reports/PhRegisterLookups.h"
#include "reports/PhRegisterReport.h"
#include "reports/PhRegisterWorkbook.h"
#include "session/SharedRoutines.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include <optional>
#include <stdexcept>
#include <vector>

namespace r10::reports {

const QString PhRegisterWindow::kTitle = QStringLiteral("R10 - Registro de pH em Meias Carcaças");
const QString PhRegisterWindow::kAskSlaughterDate =
    QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. ");

namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 571;
// Controls start at x = 133, so this edge leaves a gap of 4 pixels between a label and its
// control.
constexpr int kLabelRight = 129; // right edge of the labels set against their control
constexpr int kLineHeight = 21;
const QColor kNavy(0x00, 0x00, 0x80);
// What the hint beside an empty memo says: the report is not filtered by it.
const QString kAllHint = QStringLiteral("<Todas>");
// Lote is masculine in Portuguese, while Habilitação and Câmara are feminine, so the lots need a
// hint text of their own.
const QString kAllLotsHint = QStringLiteral("<Todos>");

// Holds the window without owning it. The QPointer turns null by itself when the window is
// destroyed, so a later reader gets null and not a dangling pointer.
QPointer<PhRegisterWindow>& lastWindow() {
    static QPointer<PhRegisterWindow> window;
    return window;
}

// A magnifying glass: the image of the lookup buttons.
QIcon lookupIcon() {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content; without this fill the corners around the lens could
    // show rubbish.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kNavy, 1.6));
    painter.setBrush(QColor(0xd8, 0xe8, 0xff));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(kNavy, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The lens has its centre at (6, 6) and a radius of 4.5, so its rim crosses the diagonal near
    // 9.2; the handle starts at 9.5, just where the rim ends.
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pixmap);
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* result = new QLabel(caption, parent);
    result->setObjectName(name);
    // The label gets its natural size here because no layout does it, and rightLabel reads that
    // width straight afterwards.
    result->adjustSize();
    return result;
}

// A label whose right edge is set against its control.
QLabel* rightLabel(QWidget* parent, const QString& name, const QString& caption, int top) {
    QLabel* result = label(parent, name, caption);
    result->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A caption 80 pixels wide is moved to x = 49 and so ends at 129. The width is measured once,
    // so a caption changed later would no longer line up.
    result->move(kLabelRight - result->width(), top);
    return result;
}

// The navy hint beside a memo, saying `whenEmpty` while the memo is empty, as it is at first.
QLabel* hintLabel(QWidget* parent, const QString& name, const QString& whenEmpty, int left,
                  int top) {
    QLabel* result = label(parent, name, whenEmpty);
    QFont font = result->font();
    font.setBold(true);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    result->setPalette(palette);
    // The fixed size replaces the one label() measured with the plain font. It also lets
    // updateHint empty and refill the text without moving or resizing the hint.
    result->setGeometry(left, top, 80, 13);
    return result;
}

} // namespace

// The report is created in the initialiser list because buildControls binds the line box to its
// productionLines dataset. The spreadsheet export reads the same report object through the
// captured this, so it depends on the window being alive.
PhRegisterWindow::PhRegisterWindow(db::Connection& connection, QWidget* owner)
    : ReportRequestFrame(owner), connection_(connection),
      phReport_(std::make_unique<PhRegisterReport>(connection)) {
    setObjectName(QStringLiteral("F_RMapaRegistroPHV6"));
    setWindowTitle(kTitle);
    setClientSize(kClientWidth, kClientHeight);
    buildControls();
    // The preview saves the register as a spreadsheet too: the same prepared request run again,
    // on the preview's session, its halves and tables written as typed cells.
    setSpreadsheetExport(
        [this](const QString& path) { writePhRegisterWorkbook(*phReport_, path); });
}

PhRegisterWindow::~PhRegisterWindow() {
    // The controls outlive this part of the window (the base classes hide and free them, which
    // moves the focus): they must not call its handlers any more, nor read the report's
    // dataset once the report is gone.
    for (QObject* control :
         {static_cast<QObject*>(lineBox), static_cast<QObject*>(destinationsEdit),
          static_cast<QObject*>(lotsEdit), static_cast<QObject*>(chambersEdit)})
        control->disconnect(this);
    // The report is a member and goes after this body, the child controls only later with the
    // QWidget base. This is therefore the last place where both the box and its dataset exist and
    // can be separated.
    lineBox->setListSource(nullptr, {}, {});
}

// Runs once, from the constructor. The controls are children of the window or of its groups, so Qt
// frees them and the plain pointers kept here own nothing.
void PhRegisterWindow::buildControls() {
    lineLabel = rightLabel(this, QStringLiteral("Label1"), QStringLiteral("Linha Produção"), 87);
    lineBox = new framework::DatasetComboBox(this);
    lineBox->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    lineBox->setGeometry(133, 84, 353, kLineHeight);
    // The box identifies a line by ID_LINHA_PRODUCAO, which currentRequest reads back through
    // keyValue(), and shows DESCRICAO to the user.
    lineBox->setListSource(&phReport_->productionLines, QStringLiteral("ID_LINHA_PRODUCAO"),
                           QStringLiteral("DESCRICAO"));
    connect(lineBox, &framework::DatasetComboBox::closedUp, this,
            framework::asEventHandler(this, &PhRegisterWindow::lineBoxClosedUp));

    slaughterDateLabel =
        rightLabel(this, QStringLiteral("Label2"), QStringLiteral("Data do Abate"), 114);
    slaughterDateEdit = new framework::DateEdit(this);
    slaughterDateEdit->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    slaughterDateEdit->setGeometry(133, 110, 140, kLineHeight);

    const QIcon icon = lookupIcon();
    // A memo with its lookup command: the magnifier button beside it, and F3 in the memo when
    // `withF3`; `exit` runs whenever the focus leaves the memo.
    auto memoRow = [&](const QString& memoName, int top, const QString& buttonName, int buttonTop,
                       int buttonHeight, const QString& hintName, const QString& whenEmpty,
                       int hintTop, void (PhRegisterWindow::*lookUp)(),
                       void (PhRegisterWindow::*exit)(), bool withF3, QAction*& command,
                       framework::FlatButton*& button, QLabel*& hint) {
        // The lambda returns the memo and hands back its action, button and hint through the
        // reference parameters. Its capture by reference is sound because it is called only while
        // buildControls is running.
        auto* memo = new framework::LineListEdit(this);
        memo->setObjectName(memoName);
        memo->setGeometry(133, top, 81, 72);
        command = new QAction(icon, QString(), this);
        command->setToolTip(QStringLiteral("Pesquisar (F3)"));
        connect(command, &QAction::triggered, this, framework::asEventHandler(this, lookUp));
        if (withF3)
            framework::triggerOnKeyPress(*memo, QKeyCombination(Qt::Key_F3), *command);
        button = new framework::FlatButton(this);
        button->setObjectName(buttonName);
        // Button and F3 share one action, so the lookup is connected once and whatever disables
        // the action stops both ways in.
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setGeometry(216, buttonTop, 23, buttonHeight);
        hint = hintLabel(this, hintName, whenEmpty, 241, hintTop);
        // The hint is refreshed when the focus leaves the memo, not at each key, so it can lag
        // behind the text while the user is typing.
        connect(memo, &framework::LineListEdit::exited, this,
                framework::asEventHandler(this, exit));
        return memo;
    };
    destinationsLabel = label(this, QStringLiteral("lblDestino"), QStringLiteral("Habilitação"));
    destinationsLabel->move(76, 137);
    destinationsEdit =
        memoRow(QStringLiteral("edtDestinos"), 136, QStringLiteral("b_pesquisaDestino"), 136, 22,
                QStringLiteral("lblDestinos"), kAllHint, 139, &PhRegisterWindow::lookUpDestinations,
                &PhRegisterWindow::destinationsLeft, true, destinationLookupAction,
                destinationLookupButton, destinationsHint);
    lotsLabel = rightLabel(this, QStringLiteral("lblLote"), QStringLiteral("Lote"), 215);
    lotsEdit =
        memoRow(QStringLiteral("edtLote"), 214, QStringLiteral("btnLote"), 214, 23,
                QStringLiteral("txtLote"), kAllLotsHint, 217, &PhRegisterWindow::lookUpLots,
                &PhRegisterWindow::lotsLeft, true, lotLookupAction, lotLookupButton, lotsHint);
    chambersLabel = rightLabel(this, QStringLiteral("lblCamara"), QStringLiteral("Câmara"), 292);
    chambersEdit = memoRow(QStringLiteral("edtCamara"), 292, QStringLiteral("btnCamara"), 291, 23,
                           QStringLiteral("txtCamara"), kAllHint, 294,
                           &PhRegisterWindow::lookUpChambers, &PhRegisterWindow::chambersLeft,
                           false, chamberLookupAction, chamberLookupButton, chambersHint);

    situationGroup = new QGroupBox(QStringLiteral("Situação"), this);
    situationGroup->setObjectName(QStringLiteral("rgSituacao"));
    situationGroup->setGeometry(133, 370, 204, 81);
    situationButtons = new QButtonGroup(situationGroup);
    // The order matters: the index becomes the button id, and currentRequest passes that id as the
    // situation. The statements use the same numbers for SITUACAO: 0 keeps carcasses with result
    // 'EX', 1 those with another result, 2 does not test it.
    const QString situations[] = {QStringLiteral("Conforme"), QStringLiteral("Não Conforme"),
                                  QStringLiteral("Todas")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(situations[i], situationGroup);
        item->setObjectName(QStringLiteral("rgSituacao%1").arg(i));
        // The items sit 20 pixels apart, at 18, 38 and 58; the last one ends at 76, inside the
        // group's height of 81.
        item->setGeometry(8, 18 + i * 20, 188, 18);
        situationButtons->addButton(item, i);
    }
    situationButtons->button(AllSituations)->setChecked(true);

    signatureLabel =
        rightLabel(this, QStringLiteral("lblAssinatura"), QStringLiteral("Assinatura"), 462);
    signatureGroup = new QFrame(this);
    signatureGroup->setObjectName(QStringLiteral("rgAssinatura"));
    signatureGroup->setFrameShape(QFrame::NoFrame);
    signatureGroup->setGeometry(133, 457, 351, 24);
    signatureButtons = new QButtonGroup(signatureGroup);
    // Here the caption itself goes into the request, not the id, so rewording a text also changes
    // the signature the report receives.
    const QString signatures[] = {QStringLiteral("Supervisor de Qualidade"),
                                  QStringLiteral("Responsável do Setor")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(signatures[i], signatureGroup);
        item->setObjectName(QStringLiteral("rgAssinatura%1").arg(i));
        item->setGeometry(2 + i * 175, 3, 170, 18);
        signatureButtons->addButton(item, i);
    }
    // With one button checked from the start, an exclusive group keeps one checked, and
    // currentRequest relies on that when it uses checkedButton() without a null test.
    signatureButtons->button(0)->setChecked(true);

    signaturesLastPageBox =
        new QCheckBox(QStringLiteral("Imprimir assinaturas apenas na última página"), this);
    signaturesLastPageBox->setObjectName(QStringLiteral("ckbImprimirAssinatura"));
    signaturesLastPageBox->setGeometry(143, 496, 378, 17);
    collectionDatesBox =
        new QCheckBox(QStringLiteral("Imprimir data de início e fim da coleta"), this);
    collectionDatesBox->setObjectName(QStringLiteral("ckbImprimirData"));
    collectionDatesBox->setGeometry(143, 519, 378, 17);
    collectionDatesBox->setChecked(true);

    // Tab order: line, date, the three memos, situation, signature, the two options. The
    // lookup buttons never take the focus. Every item of the two radio groups has its place, and
    // Tab stops only at a group's checked item, whichever it is and however it was checked (a
    // click, the arrow keys, the window's own set-up).
    std::vector<QWidget*> order = {lineBox, slaughterDateEdit, destinationsEdit, lotsEdit,
                                   chambersEdit};
    for (QButtonGroup* group : {situationButtons, signatureButtons}) {
        // A change of choice raises buttonToggled twice, for the item switched off and the one
        // switched on. Going over the whole group each time leaves the right policies whichever
        // signal comes first.
        const auto stopAtChecked = [group] {
            for (QAbstractButton* item : group->buttons())
                item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        };
        // The default items were checked before the signal is connected, so the first policies
        // have to be set by a direct call.
        stopAtChecked();
        connect(group, &QButtonGroup::buttonToggled, this, stopAtChecked);
        for (QAbstractButton* item : group->buttons())
            order.push_back(item);
    }
    order.push_back(signaturesLastPageBox);
    order.push_back(collectionDatesBox);
    // Links neighbours in pairs: 5 controls, 3 + 2 radio items and 2 options make 12 widgets and
    // 11 links. Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give for an
    // empty list.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Showing the window resets the date, the line list and the situation through handleShow, but
// keeps the memos' lines, the signature and the two options.
void PhRegisterWindow::showEvent(QShowEvent* event) {
    ReportRequestFrame::showEvent(event);
    framework::RunEventHandler(this, [this] { handleShow(); });
}

// --- Showing and the line list ---------------------------------------------------------------

void PhRegisterWindow::handleShow() {
    slaughterDateEdit->setDate(QDate::currentDate());
    phReport_->openProductionLines();
    // The statement for the lines sorts the working company's first, so the first row is one of
    // them if it has any. The dataset is opened and placed before the box loads from it.
    phReport_->productionLines.first();
    lineBox->Load();
    situationButtons->button(AllSituations)->setChecked(true);
    // lineCompany() reads the current row, and an empty list has none.
    if (!phReport_->productionLines.isEmpty())
        phReport_->loadPrintDateSetting(lineCompany());
    lineBox->setFocus(Qt::OtherFocusReason);
}

void PhRegisterWindow::lineBoxClosedUp() {
    if (!phReport_->productionLines.isActive() || phReport_->productionLines.isEmpty())
        return;
    // The emission-date option belongs to a company, and the lines listed can belong to several,
    // so it is read again after each choice of a line.
    phReport_->loadPrintDateSetting(lineCompany());
}

// Needs an open dataset with a current row; the callers test this first. It takes the company from
// the dataset's current row, not from the box, so the row has to follow the box's choice.
double PhRegisterWindow::lineCompany() const {
    return phReport_->productionLines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDouble();
}

QString PhRegisterWindow::lineCompanyText() const {
    const db::Dataset& lines = phReport_->productionLines;
    // Unlike lineCompany(), this checks the dataset itself and gives an empty text when there is
    // no line; the lookup statements are built from the result.
    if (!lines.isActive() || lines.isEmpty())
        return {};
    return lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toString();
}

// --- Lookups -----------------------------------------------------------------------------------

QList<qint32> PhRegisterWindow::numberLines(framework::LineListEdit& memo) {
    QList<qint32> numbers;
    const QStringList lines = memo.lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        try {
            numbers << textToInt32(lines[i]);
        } catch (const ConversionError&) {
            // The faulty line is put in front of the user before the error goes on. The rethrow
            // makes the caller stop, so no lookup opens and no report is prepared from half a
            // list.
            memo.setFocus(Qt::OtherFocusReason);
            memo.selectLine(i);
            throw;
        }
    }
    return numbers;
}

void PhRegisterWindow::fillFilterKey(qint32 key, framework::LineListEdit& memo, bool asNumbers) {
    // The values are all collected before the table is touched: a line that is no number throws
    // here and leaves the key's earlier list as it was.
    std::vector<db::Value> values;
    if (asNumbers) {
        for (const qint32 number : numberLines(memo))
            values.push_back(db::Value::int32(number));
    } else {
        for (const QString& line : memo.lines())
            if (!line.trimmed().isEmpty())
                values.push_back(db::Value::text(line));
    }
    // The old rows go first, otherwise values removed from the memo would stay in the key's list.
    // An empty memo leaves the key with no rows.
    session::clearInList(connection_, key);
    for (const db::Value& value : values)
        session::insertInList(connection_, key, value);
}

void PhRegisterWindow::runLookup(const QString& sql, framework::LineListEdit& memo,
                                 void (PhRegisterWindow::*exit)()) {
    lookup::MultiSelectDialog* dialog = lookup::multiSelectDialog();
    if (!dialog)
        throw std::runtime_error("O diálogo de pesquisa não está disponível.");
    dialog->lookupRequest.statement = sql;
    dialog->lookupRequest.multiSelection = true;
    const std::optional<QStringList> picked = dialog->pick(connection_, this);
    // A cancelled dialog returns no value, and the memo, its hint and the focus stay as they were.
    if (!picked)
        return;
    for (const QString& value : *picked)
        memo.addLine(value);
    // The memo now holds the focus, so its exited signal will not come yet; the exit handler is
    // called directly to bring the hint up to date with the added lines.
    memo.setFocus(Qt::OtherFocusReason);
    (this->*exit)();
}

void PhRegisterWindow::lookUpDestinations() {
    // Key 3 holds texts because the statements compare its CARACTER column with the destination's
    // SIGLA.
    fillFilterKey(3, *destinationsEdit, false);
    runLookup(destinationLookupSql(), *destinationsEdit, &PhRegisterWindow::destinationsLeft);
}

void PhRegisterWindow::lookUpLots() {
    const QDate date = slaughterDateEdit->Date();
    // 1899-12-30 is day 0, the same value currentRequest uses for an empty date box, so that day
    // and earlier ones count as no date. The test comes before the list is written, so a refused
    // lookup changes nothing.
    if (!date.isValid() || date <= QDate(1899, 12, 30)) {
        framework::ShowMessageBox(this, QMessageBox::Warning, kAskSlaughterDate);
        return;
    }
    // Key 4 holds numbers: the statements compare its NUMERO column with the lot's SEQUENCIA.
    fillFilterKey(4, *lotsEdit, true);
    runLookup(lotLookupSql(lineCompanyText(), slaughterDateEdit->dateText()), *lotsEdit,
              &PhRegisterWindow::lotsLeft);
}

void PhRegisterWindow::lookUpChambers() {
    // The lookup writes key 1, whereas the report statements read their chambers from key 2, so
    // opening it does not disturb the report's chamber list.
    fillFilterKey(1, *chambersEdit, true);
    runLookup(chamberLookupSql(lineCompanyText(), slaughterDateEdit->Date()), *chambersEdit,
              &PhRegisterWindow::chambersLeft);
}

// --- Memos -------------------------------------------------------------------------------------

void PhRegisterWindow::updateHint(const framework::LineListEdit& memo, QLabel& hint,
                                  const QString& whenEmpty) {
    // Lines holding nothing but spaces count as empty, in step with numberLines and fillFilterKey,
    // which skip them as well.
    hint.setText(memo.toPlainText().trimmed().isEmpty() ? whenEmpty : QString());
}

void PhRegisterWindow::destinationsLeft() {
    updateHint(*destinationsEdit, *destinationsHint, kAllHint);
}

void PhRegisterWindow::lotsLeft() {
    updateHint(*lotsEdit, *lotsHint, kAllLotsHint);
}

void PhRegisterWindow::chambersLeft() {
    updateHint(*chambersEdit, *chambersHint, kAllHint);
}

// --- The request -------------------------------------------------------------------------------

PhRegisterRequest PhRegisterWindow::currentRequest() const {
    PhRegisterRequest request;
    request.productionLine = lineBox->keyValue().toDouble();
    const db::Dataset& lines = phReport_->productionLines;
    // Company 0 stands for no line; the test is needed because lineCompany() may not be called
    // without a current row.
    request.lineCompany = lines.isActive() && !lines.isEmpty() ? lineCompany() : 0;
    // An empty date box is day 0, on which nothing was slaughtered.
    const QDate date = slaughterDateEdit->Date();
    request.slaughterDate = date.isValid() ? date : QDate(1899, 12, 30);
    request.situation = situationButtons->checkedId();
    // The three memos go in as raw text, blank lines included. The lots and chambers have already
    // passed numberLines in prepareReport when the request is built.
    request.destinations = destinationsEdit->lines();
    request.lots = lotsEdit->lines();
    request.chambers = chambersEdit->lines();
    request.signature = signatureButtons->checkedButton()->text();
    request.signaturesOnLastPageOnly = signaturesLastPageBox->isChecked();
    request.printCollectionDates = collectionDatesBox->isChecked();
    return request;
}

bool PhRegisterWindow::prepareReport() {
    // The chamber and lot lines, in the order the preparation reads them: a line that is no
    // whole number stops the request with the memo holding it in the focus.
    numberLines(*chambersEdit);
    // The numbers themselves are dropped; the call is made for its check and for the exception it
    // raises.
    numberLines(*lotsEdit);
    bool found = false;
    {
        // The inner block ends the wait cursor before the message box below opens; it also ends if
        // prepare throws.
        const framework::WaitCursor wait;
        found = phReport_->prepare(currentRequest());
    }
    if (!found)
        framework::ShowMessageBox(this, QMessageBox::Information, kNothingFound);
    return found;
}

// Each Visualiza and Imprime is one run on one session, from the preparation until the preview
// closes or the pages are printed: a session lost in between fails it (ORA-03113) rather than
// printing from a new session without the run's lists; the next request logs on again.
void PhRegisterWindow::preview() {
    // The run needs a name: an unnamed temporary would end on this very line, before the
    // preparation. As a local it lasts to the end of the function, on an exception too.
    const db::Connection::Run run(phReport_->connection());
    if (prepareReport())
        showPreview(phReport_->definition());
}

void PhRegisterWindow::print() {
    const db::Connection::Run run(phReport_->connection());
    // The pages are generated and printed inside this call, so the run opened above covers them as
    // well.
    if (prepareReport())
        printReport();
}

void PhRegisterWindow::printReport() {
    // The pages are made under a progress window that can be cancelled; the print dialog needs
    // them first, for its page range.
    framework::PrintProgress progress(this);
    // The progress window supplies the generation options and passes them through the callback to
    // the report. No page model comes back when the user cancels, and then no printer is set up.
    std::optional<reportengine::PageModel> pages =
        progress.generate(phReport_->definition(), [this](const reportengine::GenerateOptions& o) {
            return phReport_->generatePages(o);
        });
    if (!pages)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages->title());
    // The page count limits the range the user can choose. Declining the dialog drops the finished
    // pages without printing.
    if (!framework::ExecutePrintDialog(printer, this, pages->pageCount()))
        return;
    progress.print(*pages, printer);
}

// --- The module-wide reference -----------------------------------------------------------------

PhRegisterWindow* phRegisterWindow() {
    // May be null, either because no window was registered or because the registered one has been
    // destroyed, so callers have to test it.
    return lastWindow();
}

void setPhRegisterWindow(PhRegisterWindow* window) {
    // Replaces the reference without deleting the window it named before; passing null clears it.
    lastWindow() = window;
}

} // namespace r10::reports
