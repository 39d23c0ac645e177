#include "reports/PhRegisterWindow.h"

#include "db/Dataset.h"
#include "framework/ErrorDisplay.h"
#include "framework/PrintDialog.h"
#include "framework/DatasetComboBox.h"
#include "framework/DateEdit.h"
#include "framework/LineListEdit.h"
#include "lookup/MultiSelectDialog.h"
#include "framework/WaitCursor.h"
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

const QString TF_RMapaRegistroPHV6::kTitulo =
    QStringLiteral("R10 - Registro de pH em Meias Carcaças");
const QString TF_RMapaRegistroPHV6::kInformeDataAbate =
    QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. ");

namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 571;
constexpr int kLabelRight = 129; // right edge of the labels set against their control
constexpr int kLineHeight = 21;
const QColor kNavy(0x00, 0x00, 0x80);
const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");

QPointer<TF_RMapaRegistroPHV6>& lastWindow() {
    static QPointer<TF_RMapaRegistroPHV6> window;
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

TF_RMapaRegistroPHV6::TF_RMapaRegistroPHV6(db::Connection& connection, QWidget* owner)
    : TCF_Print_Form7(owner), connection_(connection),
      relatorio_(std::make_unique<TRelatorioRegistroPH>(connection)) {
    setObjectName(QStringLiteral("F_RMapaRegistroPHV6"));
    setWindowTitle(kTitulo);
    SetClientSize(kClientWidth, kClientHeight);
    BuildControls();
    // Both toolbar commands make the request; the frame's guard wraps them at creation.
    B_Imprime->SetOnClick(Bind(this, &TF_RMapaRegistroPHV6::B_VisualizaClick));
}

TF_RMapaRegistroPHV6::~TF_RMapaRegistroPHV6() {
    // The controls outlive this part of the window (the base classes hide and free them, which
    // moves the focus): they must not call its handlers any more, nor read the report's
    // dataset once the report is gone.
    DBLookupComboBoxLinha->SetOnCloseUp({});
    DBLookupComboBoxLinha->SetListSource(nullptr, {}, {});
    for (framework::TMemo* memo : {edtDestinos, edtLote, edtCamara}) {
        memo->SetOnExit({});
        memo->SetOnKeyDown({});
    }
    cxDateEditDataAbate->SetOnExit({});
}

void TF_RMapaRegistroPHV6::BuildControls() {
    Label1 = rightLabel(this, QStringLiteral("Label1"), QStringLiteral("Linha Produção"), 87);
    DBLookupComboBoxLinha = new framework::TDBLookupComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(133, 84, 353, kLineHeight);
    DBLookupComboBoxLinha->SetListSource(&relatorio_->cds_LinhaProducao,
                                         QStringLiteral("ID_LINHA_PRODUCAO"),
                                         QStringLiteral("DESCRICAO"));
    DBLookupComboBoxLinha->SetOnCloseUp(
        Bind(this, &TF_RMapaRegistroPHV6::DBLookupComboBoxLinhaCloseUp));

    Label2 = rightLabel(this, QStringLiteral("Label2"), QStringLiteral("Data do Abate"), 114);
    cxDateEditDataAbate = new framework::TDateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(133, 110, 140, kLineHeight);

    const QIcon icon = lookupIcon();
    auto memoRow = [&](const QString& memoName, int top, const QString& buttonName, int buttonTop,
                       int buttonHeight, const QString& hintName, int hintTop,
                       framework::FlatButton*& button, QLabel*& hint) {
        auto* memo = new framework::TMemo(this);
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
    lblDestino = label(this, QStringLiteral("lblDestino"), QStringLiteral("Habilitação"));
    lblDestino->move(76, 137);
    edtDestinos =
        memoRow(QStringLiteral("edtDestinos"), 136, QStringLiteral("b_pesquisaDestino"), 136, 22,
                QStringLiteral("lblDestinos"), 139, b_pesquisaDestino, lblDestinos);
    lblLote = rightLabel(this, QStringLiteral("lblLote"), QStringLiteral("Lote"), 215);
    edtLote = memoRow(QStringLiteral("edtLote"), 214, QStringLiteral("btnLote"), 214, 23,
                      QStringLiteral("txtLote"), 217, btnLote, txtLote);
    lblCamara = rightLabel(this, QStringLiteral("lblCamara"), QStringLiteral("Câmara"), 292);
    edtCamara = memoRow(QStringLiteral("edtCamara"), 292, QStringLiteral("btnCamara"), 291, 23,
                        QStringLiteral("txtCamara"), 294, btnCamara, txtCamara);

    b_pesquisaDestino->SetOnClick(Bind(this, &TF_RMapaRegistroPHV6::b_pesquisaDestinoClick));
    btnLote->SetOnClick(Bind(this, &TF_RMapaRegistroPHV6::btnLoteClick));
    btnCamara->SetOnClick(Bind(this, &TF_RMapaRegistroPHV6::btnCamaraClick));
    edtDestinos->SetOnExit(Bind(this, &TF_RMapaRegistroPHV6::edtDestinosExit));
    edtLote->SetOnExit(Bind(this, &TF_RMapaRegistroPHV6::edtLoteExit));
    edtCamara->SetOnExit(Bind(this, &TF_RMapaRegistroPHV6::edtCamaraExit));
    edtDestinos->SetOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        edtDestinosKeyDown(sender, key, shift);
    });
    edtLote->SetOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        edtLoteKeyDown(sender, key, shift);
    });

    rgSituacao = new QGroupBox(QStringLiteral("Situação"), this);
    rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
    rgSituacao->setGeometry(133, 370, 204, 81);
    rgSituacaoItems = new QButtonGroup(rgSituacao);
    const QString situacoes[] = {QStringLiteral("Conforme"), QStringLiteral("Não Conforme"),
                                 QStringLiteral("Todas")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(situacoes[i], rgSituacao);
        item->setObjectName(QStringLiteral("rgSituacao%1").arg(i));
        item->setGeometry(8, 18 + i * 20, 188, 18);
        rgSituacaoItems->addButton(item, i);
    }
    rgSituacaoItems->button(Todas)->setChecked(true);

    lblAssinatura =
        rightLabel(this, QStringLiteral("lblAssinatura"), QStringLiteral("Assinatura"), 462);
    rgAssinatura = new QFrame(this);
    rgAssinatura->setObjectName(QStringLiteral("rgAssinatura"));
    rgAssinatura->setFrameShape(QFrame::NoFrame);
    rgAssinatura->setGeometry(133, 457, 351, 24);
    rgAssinaturaItems = new QButtonGroup(rgAssinatura);
    const QString assinaturas[] = {QStringLiteral("Supervisor de Qualidade"),
                                   QStringLiteral("Responsável do Setor")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(assinaturas[i], rgAssinatura);
        item->setObjectName(QStringLiteral("rgAssinatura%1").arg(i));
        item->setGeometry(2 + i * 175, 3, 170, 18);
        rgAssinaturaItems->addButton(item, i);
    }
    rgAssinaturaItems->button(0)->setChecked(true);

    ckbImprimirAssinatura =
        new QCheckBox(QStringLiteral("Imprimir assinaturas apenas na última página"), this);
    ckbImprimirAssinatura->setObjectName(QStringLiteral("ckbImprimirAssinatura"));
    ckbImprimirAssinatura->setGeometry(143, 496, 378, 17);
    ckbImprimirData =
        new QCheckBox(QStringLiteral("Imprimir data de início e fim da coleta"), this);
    ckbImprimirData->setObjectName(QStringLiteral("ckbImprimirData"));
    ckbImprimirData->setGeometry(143, 519, 378, 17);
    ckbImprimirData->setChecked(true);

    // Tab order: line, date, the three memos, situation, signature, the two options. The
    // lookup buttons never take the focus.
    QWidget* order[] = {DBLookupComboBoxLinha,
                        cxDateEditDataAbate,
                        edtDestinos,
                        edtLote,
                        edtCamara,
                        rgSituacaoItems->checkedButton(),
                        rgAssinaturaItems->checkedButton(),
                        ckbImprimirAssinatura,
                        ckbImprimirData};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TF_RMapaRegistroPHV6::showEvent(QShowEvent* event) {
    TCF_Print_Form7::showEvent(event);
    framework::RunEventHandler(this, [this] { FormShow(this); });
}

// --- Showing and the line list ---------------------------------------------------------------

void TF_RMapaRegistroPHV6::FormShow(QObject*) {
    cxDateEditDataAbate->SetDate(QDate::currentDate());
    relatorio_->AbrirLinhasProducao();
    relatorio_->cds_LinhaProducao.first();
    DBLookupComboBoxLinha->Load();
    rgSituacaoItems->button(Todas)->setChecked(true);
    if (!relatorio_->cds_LinhaProducao.isEmpty())
        relatorio_->CarregarDataEmissao(EmpresaLinha());
    DBLookupComboBoxLinha->setFocus(Qt::OtherFocusReason);
}

void TF_RMapaRegistroPHV6::DBLookupComboBoxLinhaCloseUp(QObject*) {
    if (!relatorio_->cds_LinhaProducao.isActive() || relatorio_->cds_LinhaProducao.isEmpty())
        return;
    relatorio_->CarregarDataEmissao(EmpresaLinha());
}

double TF_RMapaRegistroPHV6::EmpresaLinha() const {
    return relatorio_->cds_LinhaProducao.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDouble();
}

QString TF_RMapaRegistroPHV6::EmpresaLinhaTexto() const {
    const db::Dataset& linhas = relatorio_->cds_LinhaProducao;
    if (!linhas.isActive() || linhas.isEmpty())
        return {};
    return linhas.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toString();
}

// --- Lookups -----------------------------------------------------------------------------------

void TF_RMapaRegistroPHV6::PreencherChave(qint32 chave, const framework::TMemo& memo,
                                          bool comoNumero) {
    session::ExcluiClausulaIn(connection_, chave);
    for (const QString& linha : memo.Lines()) {
        if (linha.trimmed().isEmpty())
            continue;
        session::IncluiClausulaIn(connection_, chave,
                                  comoNumero ? db::Value::int32(textToInt32(linha))
                                             : db::Value::text(linha));
    }
}

void TF_RMapaRegistroPHV6::Pesquisar(const QString& sql, framework::TMemo& memo,
                                     void (TF_RMapaRegistroPHV6::*exit)(QObject*)) {
    lookup::TF_PesquisaGlobal7Report* dialog = lookup::F_PesquisaGlobal7Report();
    if (!dialog)
        throw std::runtime_error("O diálogo de pesquisa não está disponível.");
    dialog->parametrosPesquisa.Sql = sql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> escolhidos = dialog->Open();
    if (!escolhidos)
        return;
    for (const QString& valor : *escolhidos)
        memo.AddLine(valor);
    memo.setFocus(Qt::OtherFocusReason);
    (this->*exit)(&memo);
}

void TF_RMapaRegistroPHV6::b_pesquisaDestinoClick(QObject*) {
    PreencherChave(3, *edtDestinos, false);
    Pesquisar(DestinoLookupSql(), *edtDestinos, &TF_RMapaRegistroPHV6::edtDestinosExit);
}

void TF_RMapaRegistroPHV6::btnLoteClick(QObject*) {
    const QDate data = cxDateEditDataAbate->Date();
    if (!data.isValid() || data <= QDate(1899, 12, 30)) {
        QMessageBox::warning(this, kTitulo, kInformeDataAbate);
        return;
    }
    PreencherChave(4, *edtLote, true);
    Pesquisar(LoteLookupSql(EmpresaLinhaTexto(), cxDateEditDataAbate->DateText()), *edtLote,
              &TF_RMapaRegistroPHV6::edtLoteExit);
}

void TF_RMapaRegistroPHV6::btnCamaraClick(QObject*) {
    PreencherChave(1, *edtCamara, true);
    Pesquisar(CamaraLookupSql(EmpresaLinhaTexto(), cxDateEditDataAbate->Date()), *edtCamara,
              &TF_RMapaRegistroPHV6::edtCamaraExit);
}

// --- Memos -------------------------------------------------------------------------------------

void TF_RMapaRegistroPHV6::AtualizarDica(const framework::TMemo& memo, QLabel& dica,
                                         const QString& vazia) {
    dica.setText(memo.toPlainText().trimmed().isEmpty() ? vazia : QString());
}

void TF_RMapaRegistroPHV6::edtDestinosExit(QObject*) {
    AtualizarDica(*edtDestinos, *lblDestinos, kTodas);
}

void TF_RMapaRegistroPHV6::edtLoteExit(QObject*) {
    AtualizarDica(*edtLote, *txtLote, kTodos);
}

void TF_RMapaRegistroPHV6::edtCamaraExit(QObject*) {
    AtualizarDica(*edtCamara, *txtCamara, kTodas);
}

void TF_RMapaRegistroPHV6::edtDestinosKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) {
        Key = 0;
        b_pesquisaDestino->click();
    }
}

void TF_RMapaRegistroPHV6::edtLoteKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) {
        Key = 0;
        btnLoteClick(btnLote);
    }
}

// --- The request -------------------------------------------------------------------------------

TParametrosRelatorio TF_RMapaRegistroPHV6::Parametros() const {
    TParametrosRelatorio p;
    p.linhaProducao = DBLookupComboBoxLinha->KeyValue().toDouble();
    const db::Dataset& linhas = relatorio_->cds_LinhaProducao;
    p.empresaLinha = linhas.isActive() && !linhas.isEmpty() ? EmpresaLinha() : 0;
    // An empty date box is day 0, on which nothing was slaughtered.
    const QDate data = cxDateEditDataAbate->Date();
    p.dataAbate = data.isValid() ? data : QDate(1899, 12, 30);
    p.situacao = rgSituacaoItems->checkedId();
    p.destinos = edtDestinos->Lines();
    p.lotes = edtLote->Lines();
    p.camaras = edtCamara->Lines();
    p.assinatura = rgAssinaturaItems->checkedButton()->text();
    p.assinaturaUltimaPagina = ckbImprimirAssinatura->isChecked();
    p.imprimirDataColeta = ckbImprimirData->isChecked();
    return p;
}

void TF_RMapaRegistroPHV6::B_VisualizaClick(QObject* Sender) {
    bool encontrado = false;
    {
        const lookup::WaitCursor wait;
        encontrado = relatorio_->PrepararRelatorio(Parametros());
    }
    if (!encontrado) {
        QMessageBox::information(this, kTitulo, kNenhumMapeamento);
        return;
    }
    if (Sender == B_Visualiza)
        Preview(Sender, relatorio_->ppRelatorio());
    else if (Sender == B_Imprime)
        Imprimir();
}

void TF_RMapaRegistroPHV6::Imprimir() {
    reportengine::PageModel pages;
    {
        const lookup::WaitCursor wait;
        pages = relatorio_->GerarPaginas();
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.title());
    if (!framework::ExecutePrintDialog(printer, this, pages.pageCount()))
        return;
    reportengine::printPages(pages, printer);
}

// --- The module-wide reference -----------------------------------------------------------------

TF_RMapaRegistroPHV6* F_RMapaRegistroPHV6() {
    return lastWindow();
}

void setF_RMapaRegistroPHV6(TF_RMapaRegistroPHV6* window) {
    lastWindow() = window;
}

} // namespace r10::reports
