#include "framework/ReportRequestFrame.h"

#include "framework/ErrorDisplay.h"
#include "framework/PreviewHook.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace r10::framework {

namespace {

constexpr int kClientWidth = 481;
constexpr int kClientHeight = 199;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 26;
constexpr int kSeparatorWidth = 8;
const QColor kCaptionColour(0x00, 0x00, 0x80); // navy

// Clears the running flag when the guarded command ends, normally or by failure.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent) {
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetClientSize(kClientWidth, kClientHeight);

    B_Visualiza = MakeToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                 QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = MakeToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir o relatório"));
    Template_Separator2 =
        AddToolBarSeparator(QStringLiteral("Template_Separator2"), kSeparatorWidth);
    B_Sair = MakeToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                            QStringLiteral("Fechar a janela"));
    B_Visualiza->SetOnClick(Bind(this, &TCF_Print_Form7::B_VisualizaClick));
    B_Imprime->SetOnClick(Bind(this, &TCF_Print_Form7::B_ImprimeClick));
    B_Sair->SetOnClick(Bind(this, &TCF_Print_Form7::B_SairClick));

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 =
        MakeMenuItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                     QKeySequence(Qt::CTRL | Qt::Key_I), &TCF_Print_Form7::Visualiza1Click);
    Imprime1 = MakeMenuItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                            QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Print_Form7::Imprime1Click);
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = MakeMenuItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                         QKeySequence(Qt::CTRL | Qt::Key_F4), &TCF_Print_Form7::Sair1Click);
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

FlatButton* TCF_Print_Form7::MakeToolButton(const QString& name, const QString& caption,
                                            const QString& hint) {
    auto* button = new FlatButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    button->setFont(captionFont);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, kCaptionColour);
    button->setPalette(palette);
    AddToolBarItem(button);
    return button;
}

QAction* TCF_Print_Form7::MakeMenuItem(const QString& name, const QString& caption,
                                       const QKeySequence& shortcut,
                                       void (TCF_Print_Form7::*handler)(QObject*)) {
    QAction* item = Print_PopupMenu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            [this, item, handler] { RunEventHandler(this, [&] { (this->*handler)(item); }); });
    return item;
}

void TCF_Print_Form7::DoCreate() {
    FormCreate(this);
}

void TCF_Print_Form7::FormCreate(QObject*) {
    QCoreApplication::processEvents();
    EventoVisualizaFilho = B_Visualiza->OnClick();
    EventoImprimeFilho = B_Imprime->OnClick();
    B_Visualiza->SetOnClick(Bind(this, &TCF_Print_Form7::ExecutaVisualiza));
    B_Imprime->SetOnClick(Bind(this, &TCF_Print_Form7::ExecutaImprime));
    BotaoClicado = false;
}

void TCF_Print_Form7::ExecutaVisualiza(QObject* Sender) {
    ExecutaGuardado(Sender, EventoVisualizaFilho);
}

void TCF_Print_Form7::ExecutaImprime(QObject* Sender) {
    ExecutaGuardado(Sender, EventoImprimeFilho);
}

void TCF_Print_Form7::ExecutaGuardado(QObject* Sender, const NotifyEvent& handler) {
    FlushFocus();
    // A second command can only arrive while the first lets the application process messages;
    // it is dropped without a word and the running one goes on.
    if (BotaoClicado)
        Abort();
    const RunningFlag running(BotaoClicado);
    if (handler) {
        const NotifyEvent call = handler;
        call(Sender);
    }
}

void TCF_Print_Form7::FlushFocus() {
    QWidget* current = focusWidget();
    if (!current)
        return;
    HandlerFailureCapture exitFailure;
    current->clearFocus();
    exitFailure.RethrowIfFailed();
}

void TCF_Print_Form7::B_VisualizaClick(QObject*) {}

void TCF_Print_Form7::B_ImprimeClick(QObject*) {}

void TCF_Print_Form7::B_SairClick(QObject*) {
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject*) {
    B_Visualiza->click();
}

void TCF_Print_Form7::Imprime1Click(QObject*) {
    B_Imprime->click();
}

void TCF_Print_Form7::Sair1Click(QObject*) {
    B_Sair->click();
}

QPrintDialog* TCF_Print_Form7::PrintDialog1() {
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_.get();
}

void TCF_Print_Form7::B_ConfiguraClick(QObject*) {
    PrintDialog1()->exec();
}

void TCF_Print_Form7::ToolButton6Click(QObject*) {
    close();
}

void TCF_Print_Form7::AttachPrintPopupMenu() {
    if (actions().contains(Visualiza1))
        return;
    addActions(Print_PopupMenu->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, Print_PopupMenu,
            [this](const QPoint& at) { Print_PopupMenu->popup(mapToGlobal(at)); });
}

void TCF_Print_Form7::Preview(QObject*, reportengine::Report& Report) {
    const PreviewRoutine& routine = CurrentPreviewRoutine();
    if (!routine)
        throw std::logic_error("no preview window is installed");
    const PreviewRoutine call = routine;
    call(Report);
}

} // namespace r10::framework
