#pragma once

// The request window of the pH register "R10 - Registro de pH em Meias Carcaças": the user picks
// the line, the slaughter date, the situation, optional destination, lot and chamber lists (typed
// one per line or picked in the multi-selection lookup dialog, F3 in the destination and lot
// memos), the signature and the two print options, then previews or prints the report.
//
// The window owns one TRelatorioRegistroPH on the connection it is given; "&Visualiza" and
// "&Imprime" both run B_VisualizaClick through the frame's guard, with the clicked button as
// Sender: the data preparation, then the preview window or the print dialog and the printer.
// A failure (a lot line that is no number, a database fault) shows the error box and leaves
// every field as typed; the next request starts afresh.
//
// The navy labels beside the lookup buttons read "<Todas>" ("<Todos>" for lots) while their memo
// is empty, and nothing otherwise; they are brought up to date when the memo loses the focus and
// after a lookup. ImprimiDataEmissao (the emission-date option of the report) follows the
// company of the chosen line: read when the window shows and whenever the chosen line changes.
//
// Create it with framework::CreateForm<TF_RMapaRegistroPHV6>(connection, owner).

#include "framework/ReportRequestFrame.h"
#include "reports/PhRegisterRequest.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace r10::db {
class Connection;
}

namespace r10::framework {
class TDateEdit;
class TDBLookupComboBox;
class TMemo;
} // namespace r10::framework

namespace r10::reports {

class TRelatorioRegistroPH;

class TF_RMapaRegistroPHV6 : public framework::TCF_Print_Form7 {
    Q_OBJECT

public:
    // Item indexes of rgSituacao, as the report's SITUACAO parameter counts them.
    enum Situacao { Conforme = 0, NaoConforme = 1, Todas = 2 };

    static const QString kTitulo;
    // The warning of the lot lookup without a slaughter date.
    static const QString kInformeDataAbate;

    explicit TF_RMapaRegistroPHV6(db::Connection& connection, QWidget* owner = nullptr);
    ~TF_RMapaRegistroPHV6() override;

    // The request as the controls hold it now.
    TParametrosRelatorio Parametros() const;
    TRelatorioRegistroPH& Relatorio() { return *relatorio_; }

    // Handlers bound in the window design.
    void FormShow(QObject* Sender);
    void DBLookupComboBoxLinhaCloseUp(QObject* Sender);
    void b_pesquisaDestinoClick(QObject* Sender);
    void btnLoteClick(QObject* Sender);
    void btnCamaraClick(QObject* Sender);
    void edtDestinosExit(QObject* Sender);
    void edtLoteExit(QObject* Sender);
    void edtCamaraExit(QObject* Sender);
    void edtDestinosKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtLoteKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_VisualizaClick(QObject* Sender) override;

    QLabel* Label1;
    framework::TDBLookupComboBox* DBLookupComboBoxLinha;
    QLabel* Label2;
    framework::TDateEdit* cxDateEditDataAbate;
    QLabel* lblDestino;
    framework::TMemo* edtDestinos;
    framework::FlatButton* b_pesquisaDestino;
    QLabel* lblDestinos;
    QLabel* lblLote;
    framework::TMemo* edtLote;
    framework::FlatButton* btnLote;
    QLabel* txtLote;
    QLabel* lblCamara;
    framework::TMemo* edtCamara;
    framework::FlatButton* btnCamara;
    QLabel* txtCamara;
    QGroupBox* rgSituacao;
    QButtonGroup* rgSituacaoItems;
    QLabel* lblAssinatura;
    QFrame* rgAssinatura; // a radio group without a border
    QButtonGroup* rgAssinaturaItems;
    QCheckBox* ckbImprimirAssinatura;
    QCheckBox* ckbImprimirData;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // The company code of the chosen line as text, as the lookups write it into their statement.
    QString EmpresaLinhaTexto() const;
    double EmpresaLinha() const;
    // Refills `chave` from the memo's lines that hold something (untrimmed): as text or as
    // 32-bit integers (a line that is no integer fails with the conversion error).
    void PreencherChave(qint32 chave, const framework::TMemo& memo, bool comoNumero);
    // Runs the multi-selection lookup over `sql`; appends what the user picked to `memo`, gives
    // it the focus and runs `exit`. Nothing changes when the user cancels.
    void Pesquisar(const QString& sql, framework::TMemo& memo,
                   void (TF_RMapaRegistroPHV6::*exit)(QObject*));
    void AtualizarDica(const framework::TMemo& memo, QLabel& dica, const QString& vazia);
    void Imprimir();

    db::Connection& connection_;
    std::unique_ptr<TRelatorioRegistroPH> relatorio_;
};

// The request window the host opened last, while it exists.
TF_RMapaRegistroPHV6* F_RMapaRegistroPHV6();
void setF_RMapaRegistroPHV6(TF_RMapaRegistroPHV6* window);

} // namespace r10::reports
