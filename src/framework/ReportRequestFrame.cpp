#include "framework/ReportRequestFrame.h"

#include "framework/ErrorDisplay.h"
#include "framework/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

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

PreviewRoutine& replacedPreview() {
    static PreviewRoutine routine;
    return routine;
}

} // namespace

ReportRequestFrame::ReportRequestFrame(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setClientSize(kClientWidth, kClientHeight);

    previewButton = makeToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                   QStringLiteral("Exibir o relatório em vídeo"));
    printButton = makeToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"));
    commandSeparator = addToolBarSeparator(QStringLiteral("Template_Separator2"), kSeparatorWidth);
    closeButton = makeToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"));
    previewButton->setOnClick(Bind(this, &ReportRequestFrame::previewClicked));
    printButton->setOnClick(Bind(this, &ReportRequestFrame::printClicked));
    closeButton->setOnClick(Bind(this, &ReportRequestFrame::closeClicked));

    printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    previewAction =
        makeMenuItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                     QKeySequence(Qt::CTRL | Qt::Key_I), &ReportRequestFrame::previewMenuTriggered);
    printAction =
        makeMenuItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                     QKeySequence(Qt::CTRL | Qt::Key_P), &ReportRequestFrame::printMenuTriggered);
    printMenuSeparator = printMenu->addSeparator();
    printMenuSeparator->setObjectName(QStringLiteral("N2"));
    closeAction =
        makeMenuItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                     QKeySequence(Qt::CTRL | Qt::Key_F4), &ReportRequestFrame::closeMenuTriggered);
}

ReportRequestFrame::~ReportRequestFrame() = default;

FlatButton* ReportRequestFrame::makeToolButton(const QString& name, const QString& caption,
                                               const QString& hint) {
    auto* button = new FlatButton(toolBar);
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
    addToolBarItem(button);
    return button;
}

QAction* ReportRequestFrame::makeMenuItem(const QString& name, const QString& caption,
                                          const QKeySequence& shortcut,
                                          void (ReportRequestFrame::*handler)(QObject*)) {
    QAction* item = printMenu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            [this, item, handler] { RunEventHandler(this, [&] { (this->*handler)(item); }); });
    return item;
}

void ReportRequestFrame::prepareWindow() {
    handleCreate(this);
}

void ReportRequestFrame::handleCreate(QObject*) {
    QCoreApplication::processEvents();
    previewHandler_ = previewButton->onClick();
    printHandler_ = printButton->onClick();
    previewButton->setOnClick(Bind(this, &ReportRequestFrame::runGuardedPreview));
    printButton->setOnClick(Bind(this, &ReportRequestFrame::runGuardedPrint));
    commandRunning_ = false;
}

void ReportRequestFrame::runGuardedPreview(QObject* Sender) {
    runGuarded(Sender, previewHandler_);
}

void ReportRequestFrame::runGuardedPrint(QObject* Sender) {
    runGuarded(Sender, printHandler_);
}

void ReportRequestFrame::runGuarded(QObject* Sender, const NotifyEvent& handler) {
    flushFocus();
    // A second command can only arrive while the first lets the application process messages;
    // it is dropped without a word and the running one goes on.
    if (commandRunning_)
        Abort();
    const RunningFlag running(commandRunning_);
    if (handler) {
        const NotifyEvent call = handler;
        call(Sender);
    }
}

void ReportRequestFrame::flushFocus() {
    QWidget* current = focusWidget();
    if (!current)
        return;
    HandlerFailureCapture exitFailure;
    current->clearFocus();
    exitFailure.RethrowIfFailed();
}

void ReportRequestFrame::previewClicked(QObject*) {}

void ReportRequestFrame::printClicked(QObject*) {}

void ReportRequestFrame::closeClicked(QObject*) {
    close();
}

void ReportRequestFrame::previewMenuTriggered(QObject*) {
    previewButton->click();
}

void ReportRequestFrame::printMenuTriggered(QObject*) {
    printButton->click();
}

void ReportRequestFrame::closeMenuTriggered(QObject*) {
    closeButton->click();
}

QPrintDialog* ReportRequestFrame::printDialog() {
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_.get();
}

void ReportRequestFrame::printSetupClicked(QObject*) {
    printDialog()->exec();
}

void ReportRequestFrame::closeToolClicked(QObject*) {
    close();
}

void ReportRequestFrame::attachPrintMenu() {
    if (actions().contains(previewAction))
        return;
    addActions(printMenu->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, printMenu,
            [this](const QPoint& at) { printMenu->popup(mapToGlobal(at)); });
}

void ReportRequestFrame::showPreview(QObject*, reportengine::Report& report) {
    if (const PreviewRoutine replaced = replacedPreview()) {
        replaced(report);
        return;
    }
    previewReport(report);
}

PreviewRoutine setPreviewRoutine(PreviewRoutine routine) {
    return std::exchange(replacedPreview(), std::move(routine));
}

} // namespace r10::framework
