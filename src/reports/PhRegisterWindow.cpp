#include "reports/PhRegisterWindow.h"

#include "db/Dataset.h"
#include "framework/DatasetComboBox.h"
#include "framework/DateEdit.h"
#include "framework/ErrorDisplay.h"
#include "framework/LineListEdit.h"
#include "framework/PrintDialog.h"
#include "framework/WaitCursor.h"
#include "lookup/MultiSelectDialog.h"
#include "reportengine/Renderer.h"
#include "reports/FilterPreparation.h"
#include "reports/PhRegisterLookups.h"
#include "reports/PhRegisterReport.h"
#include "session/SharedRoutines.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include <stdexcept>

namespace r10::reports {

using framework::Bind;

const QString PhRegisterWindow::kTitle = QStringLiteral("R10 - Registro de pH em Meias Carcaças");
const QString PhRegisterWindow::kAskSlaughterDate =
    QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. ");

namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 571;
constexpr int kLabelRight = 129; // right edge of the labels set against their control
constexpr int kLineHeight = 21;
const QColor kNavy(0x00, 0x00, 0x80);
const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");

QPointer<PhRegisterWindow>& lastWindow() {
    static QPointer<PhRegisterWindow> window;
    return window;
}

// A magnifying glass: the image of the lookup buttons.
QIcon lookupIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kNavy, 1.6));
    painter.setBrush(QColor(0xd8, 0xe8, 0xff));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(kNavy, 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pixmap);
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* result = new QLabel(caption, parent);
    result->setObjectName(name);
    result->adjustSize();
    return result;
}

// A label whose right edge is set against its control.
QLabel* rightLabel(QWidget* parent, const QString& name, const QString& caption, int top) {
    QLabel* result = label(parent, name, caption);
    result->setAlignment(Qt::AlignRight | Qt::AlignTop);
    result->move(kLabelRight - result->width(), top);
    return result;
}

QLabel* hintLabel(QWidget* parent, const QString& name, int left, int top) {
    QLabel* result = label(parent, name, kTodas);
    QFont font = result->font();
    font.setBold(true);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    result->setPalette(palette);
    result->setGeometry(left, top, 80, 13);
    return result;
}

} // namespace

PhRegisterWindow::PhRegisterWindow(db::Connection& connection, QWidget* owner)
    : ReportRequestFrame(owner), connection_(connection),
      phReport_(std::make_unique<PhRegisterReport>(connection)) {
    setObjectName(QStringLiteral("F_RMapaRegistroPHV6"));
    setWindowTitle(kTitle);
    setClientSize(kClientWidth, kClientHeight);
    buildControls();
    // Both toolbar commands make the request; the frame's guard wraps them at creation.
    printButton->setOnClick(Bind(this, &PhRegisterWindow::previewClicked));
}

PhRegisterWindow::~PhRegisterWindow() {
    // The controls outlive this part of the window (the base classes hide and free them, which
    // moves the focus): they must not call its handlers any more, nor read the report's
    // dataset once the report is gone.
    lineBox->setOnCloseUp({});
    lineBox->setListSource(nullptr, {}, {});
    for (framework::LineListEdit* memo : {destinationsEdit, lotsEdit, chambersEdit}) {
        memo->setOnExit({});
        memo->setOnKeyDown({});
    }
    slaughterDateEdit->setOnExit({});
}

void PhRegisterWindow::buildControls() {
    lineLabel = rightLabel(this, QStringLiteral("Label1"), QStringLiteral("Linha Produção"), 87);
    lineBox = new framework::DatasetComboBox(this);
    lineBox->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    lineBox->setGeometry(133, 84, 353, kLineHeight);
    lineBox->setListSource(&phReport_->productionLines, QStringLiteral("ID_LINHA_PRODUCAO"),
                           QStringLiteral("DESCRICAO"));
    lineBox->setOnCloseUp(Bind(this, &PhRegisterWindow::lineBoxClosedUp));

    slaughterDateLabel =
        rightLabel(this, QStringLiteral("Label2"), QStringLiteral("Data do Abate"), 114);
    slaughterDateEdit = new framework::DateEdit(this);
    slaughterDateEdit->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    slaughterDateEdit->setGeometry(133, 110, 140, kLineHeight);

    const QIcon icon = lookupIcon();
    auto memoRow = [&](const QString& memoName, int top, const QString& buttonName, int buttonTop,
                       int buttonHeight, const QString& hintName, int hintTop,
                       framework::FlatButton*& button, QLabel*& hint) {
        auto* memo = new framework::LineListEdit(this);
        memo->setObjectName(memoName);
        memo->setGeometry(133, top, 81, 72);
        button = new framework::FlatButton(this);
        button->setObjectName(buttonName);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(QStringLiteral("Pesquisar (F3)"));
        button->setGeometry(216, buttonTop, 23, buttonHeight);
        hint = hintLabel(this, hintName, 241, hintTop);
        return memo;
    };
    destinationsLabel = label(this, QStringLiteral("lblDestino"), QStringLiteral("Habilitação"));
    destinationsLabel->move(76, 137);
    destinationsEdit =
        memoRow(QStringLiteral("edtDestinos"), 136, QStringLiteral("b_pesquisaDestino"), 136, 22,
                QStringLiteral("lblDestinos"), 139, destinationLookupButton, destinationsHint);
    lotsLabel = rightLabel(this, QStringLiteral("lblLote"), QStringLiteral("Lote"), 215);
    lotsEdit = memoRow(QStringLiteral("edtLote"), 214, QStringLiteral("btnLote"), 214, 23,
                       QStringLiteral("txtLote"), 217, lotLookupButton, lotsHint);
    chambersLabel = rightLabel(this, QStringLiteral("lblCamara"), QStringLiteral("Câmara"), 292);
    chambersEdit = memoRow(QStringLiteral("edtCamara"), 292, QStringLiteral("btnCamara"), 291, 23,
                           QStringLiteral("txtCamara"), 294, chamberLookupButton, chambersHint);

    destinationLookupButton->setOnClick(Bind(this, &PhRegisterWindow::destinationLookupClicked));
    lotLookupButton->setOnClick(Bind(this, &PhRegisterWindow::lotLookupClicked));
    chamberLookupButton->setOnClick(Bind(this, &PhRegisterWindow::chamberLookupClicked));
    destinationsEdit->setOnExit(Bind(this, &PhRegisterWindow::destinationsLeft));
    lotsEdit->setOnExit(Bind(this, &PhRegisterWindow::lotsLeft));
    chambersEdit->setOnExit(Bind(this, &PhRegisterWindow::chambersLeft));
    destinationsEdit->setOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        destinationsKeyDown(sender, key, shift);
    });
    lotsEdit->setOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        lotsKeyDown(sender, key, shift);
    });

    situationGroup = new QGroupBox(QStringLiteral("Situação"), this);
    situationGroup->setObjectName(QStringLiteral("rgSituacao"));
    situationGroup->setGeometry(133, 370, 204, 81);
    situationButtons = new QButtonGroup(situationGroup);
    const QString situacoes[] = {QStringLiteral("Conforme"), QStringLiteral("Não Conforme"),
                                 QStringLiteral("Todas")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(situacoes[i], situationGroup);
        item->setObjectName(QStringLiteral("rgSituacao%1").arg(i));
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
    const QString assinaturas[] = {QStringLiteral("Supervisor de Qualidade"),
                                   QStringLiteral("Responsável do Setor")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(assinaturas[i], signatureGroup);
        item->setObjectName(QStringLiteral("rgAssinatura%1").arg(i));
        item->setGeometry(2 + i * 175, 3, 170, 18);
        signatureButtons->addButton(item, i);
    }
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
    // lookup buttons never take the focus.
    QWidget* order[] = {lineBox,
                        slaughterDateEdit,
                        destinationsEdit,
                        lotsEdit,
                        chambersEdit,
                        situationButtons->checkedButton(),
                        signatureButtons->checkedButton(),
                        signaturesLastPageBox,
                        collectionDatesBox};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void PhRegisterWindow::showEvent(QShowEvent* event) {
    ReportRequestFrame::showEvent(event);
    framework::RunEventHandler(this, [this] { handleShow(this); });
}

// --- Showing and the line list ---------------------------------------------------------------

void PhRegisterWindow::handleShow(QObject*) {
    slaughterDateEdit->setDate(QDate::currentDate());
    phReport_->openProductionLines();
    phReport_->productionLines.first();
    lineBox->Load();
    situationButtons->button(AllSituations)->setChecked(true);
    if (!phReport_->productionLines.isEmpty())
        phReport_->loadPrintDateSetting(lineCompany());
    lineBox->setFocus(Qt::OtherFocusReason);
}

void PhRegisterWindow::lineBoxClosedUp(QObject*) {
    if (!phReport_->productionLines.isActive() || phReport_->productionLines.isEmpty())
        return;
    phReport_->loadPrintDateSetting(lineCompany());
}

double PhRegisterWindow::lineCompany() const {
    return phReport_->productionLines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDouble();
}

QString PhRegisterWindow::lineCompanyText() const {
    const db::Dataset& linhas = phReport_->productionLines;
    if (!linhas.isActive() || linhas.isEmpty())
        return {};
    return linhas.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toString();
}

// --- Lookups -----------------------------------------------------------------------------------

void PhRegisterWindow::fillFilterKey(qint32 chave, const framework::LineListEdit& memo,
                                     bool comoNumero) {
    session::clearInList(connection_, chave);
    for (const QString& linha : memo.lines()) {
        if (linha.trimmed().isEmpty())
            continue;
        session::insertInList(connection_, chave,
                              comoNumero ? db::Value::int32(textToInt32(linha))
                                         : db::Value::text(linha));
    }
}

void PhRegisterWindow::runLookup(const QString& sql, framework::LineListEdit& memo,
                                 void (PhRegisterWindow::*exit)(QObject*)) {
    lookup::MultiSelectDialog* dialog = lookup::multiSelectDialog();
    if (!dialog)
        throw std::runtime_error("O diálogo de pesquisa não está disponível.");
    dialog->lookupRequest.Sql = sql;
    dialog->lookupRequest.multiSelection = true;
    const std::optional<QStringList> escolhidos = dialog->Open(connection_);
    if (!escolhidos)
        return;
    for (const QString& valor : *escolhidos)
        memo.addLine(valor);
    memo.setFocus(Qt::OtherFocusReason);
    (this->*exit)(&memo);
}

void PhRegisterWindow::destinationLookupClicked(QObject*) {
    fillFilterKey(3, *destinationsEdit, false);
    runLookup(destinationLookupSql(), *destinationsEdit, &PhRegisterWindow::destinationsLeft);
}

void PhRegisterWindow::lotLookupClicked(QObject*) {
    const QDate data = slaughterDateEdit->Date();
    if (!data.isValid() || data <= QDate(1899, 12, 30)) {
        QMessageBox::warning(this, kTitle, kAskSlaughterDate);
        return;
    }
    fillFilterKey(4, *lotsEdit, true);
    runLookup(lotLookupSql(lineCompanyText(), slaughterDateEdit->dateText()), *lotsEdit,
              &PhRegisterWindow::lotsLeft);
}

void PhRegisterWindow::chamberLookupClicked(QObject*) {
    fillFilterKey(1, *chambersEdit, true);
    runLookup(chamberLookupSql(lineCompanyText(), slaughterDateEdit->Date()), *chambersEdit,
              &PhRegisterWindow::chambersLeft);
}

// --- Memos -------------------------------------------------------------------------------------

void PhRegisterWindow::updateHint(const framework::LineListEdit& memo, QLabel& dica,
                                  const QString& vazia) {
    dica.setText(memo.toPlainText().trimmed().isEmpty() ? vazia : QString());
}

void PhRegisterWindow::destinationsLeft(QObject*) {
    updateHint(*destinationsEdit, *destinationsHint, kTodas);
}

void PhRegisterWindow::lotsLeft(QObject*) {
    updateHint(*lotsEdit, *lotsHint, kTodos);
}

void PhRegisterWindow::chambersLeft(QObject*) {
    updateHint(*chambersEdit, *chambersHint, kTodas);
}

void PhRegisterWindow::destinationsKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) {
        Key = 0;
        destinationLookupButton->click();
    }
}

void PhRegisterWindow::lotsKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) {
        Key = 0;
        lotLookupClicked(lotLookupButton);
    }
}

// --- The request -------------------------------------------------------------------------------

PhRegisterRequest PhRegisterWindow::currentRequest() const {
    PhRegisterRequest p;
    p.productionLine = lineBox->keyValue().toDouble();
    const db::Dataset& linhas = phReport_->productionLines;
    p.lineCompany = linhas.isActive() && !linhas.isEmpty() ? lineCompany() : 0;
    // An empty date box is day 0, on which nothing was slaughtered.
    const QDate data = slaughterDateEdit->Date();
    p.slaughterDate = data.isValid() ? data : QDate(1899, 12, 30);
    p.situation = situationButtons->checkedId();
    p.destinations = destinationsEdit->lines();
    p.lots = lotsEdit->lines();
    p.chambers = chambersEdit->lines();
    p.signature = signatureButtons->checkedButton()->text();
    p.signaturesOnLastPageOnly = signaturesLastPageBox->isChecked();
    p.printCollectionDates = collectionDatesBox->isChecked();
    return p;
}

void PhRegisterWindow::previewClicked(QObject* Sender) {
    bool encontrado = false;
    {
        const framework::WaitCursor wait;
        encontrado = phReport_->prepare(currentRequest());
    }
    if (!encontrado) {
        QMessageBox::information(this, kTitle, kNothingFound);
        return;
    }
    if (Sender == previewButton)
        showPreview(Sender, phReport_->definition());
    else if (Sender == printButton)
        printReport();
}

void PhRegisterWindow::printReport() {
    reportengine::PageModel pages;
    {
        const framework::WaitCursor wait;
        pages = phReport_->generatePages();
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.title());
    if (!framework::ExecutePrintDialog(printer, this, pages.pageCount()))
        return;
    reportengine::printPages(pages, printer);
}

// --- The module-wide reference -----------------------------------------------------------------

PhRegisterWindow* phRegisterWindow() {
    return lastWindow();
}

void setPhRegisterWindow(PhRegisterWindow* window) {
    lastWindow() = window;
}

} // namespace r10::reports
