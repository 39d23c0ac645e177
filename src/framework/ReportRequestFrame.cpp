/*
 * Builds a report request window around three actions that the toolbar buttons and a popup menu
 * share. The preview and print actions go through runGuarded, which takes the focus off the
 * current control, checks the running flag and then calls the derived window's override; the close
 * action goes straight to QWidget::close. The shortcuts stay confined to the menu until
 * attachPrintMenu widens their context. The print dialog is made when first asked for, and
 * showPreview gives way to a replaceable routine that all frames in the process share.
 */
#include "framework/ReportRequestFrame.h"

#include "framework/CommandAction.h"
#include "framework/ErrorDisplay.h"
#include "framework/PreviewWindow.h"

#include <QAction>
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

// The function-local static is built on first use, so a routine can be set even while other
// statics are still being initialised. It is returned by reference so that setPreviewRoutine can
// exchange it in place.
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

    previewAction = makeCommandAction(this, QStringLiteral("Visualiza1"),
                                      {QStringLiteral("&Visualiza"), QStringLiteral("&Visualiza"),
                                       QStringLiteral("Exibir o relatório em vídeo")},
                                      QKeySequence(Qt::CTRL | Qt::Key_I));
    printAction = makeCommandAction(this, QStringLiteral("Imprime1"),
                                    {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"),
                                     QStringLiteral("Imprimir o relatório")},
                                    QKeySequence(Qt::CTRL | Qt::Key_P));
    closeAction = makeCommandAction(
        this, QStringLiteral("Sair1"),
        {QStringLiteral("&Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela")},
        QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The buttons never have the focus: until the menu is attached, its shortcuts work only
    // while it is open.
    for (QAction* command : {previewAction, printAction, closeAction})
        command->setShortcutContext(Qt::WidgetShortcut);
    connect(previewAction, &QAction::triggered, this,
            asEventHandler(this, [this] { runGuarded(&ReportRequestFrame::preview); }));
    connect(printAction, &QAction::triggered, this,
            asEventHandler(this, [this] { runGuarded(&ReportRequestFrame::print); }));
    // Closing bypasses the guard: it neither flushes the focus nor is dropped while a preview or
    // print runs.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    previewButton = makeToolButton(previewAction);
    previewButton->setObjectName(QStringLiteral("B_Visualiza"));
    printButton = makeToolButton(printAction);
    printButton->setObjectName(QStringLiteral("B_Imprime"));
    commandSeparator = addToolBarSeparator(QStringLiteral("Template_Separator2"), kSeparatorWidth);
    closeButton = makeToolButton(closeAction);
    closeButton->setObjectName(QStringLiteral("B_Sair"));

    printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    printMenu->addAction(previewAction);
    printMenu->addAction(printAction);
    printMenuSeparator = printMenu->addSeparator();
    printMenuSeparator->setObjectName(QStringLiteral("N2"));
    printMenu->addAction(closeAction);
}

// Defined here because the unique_ptr members need the complete QPrinter and QPrintDialog types to
// delete them, and the header only declares those classes.
ReportRequestFrame::~ReportRequestFrame() = default;

FlatButton* ReportRequestFrame::makeToolButton(QAction* command) {
    auto* button = new FlatButton(toolBar);
    button->setDefaultAction(command);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    // A size in pixels, not points, keeps the caption in proportion to the button's fixed pixel
    // size whatever the screen's resolution.
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    button->setFont(captionFont);
    setEnabledTextColour(*button, kCaptionNavy);
    addToolBarItem(button);
    return button;
}

// The pointer names a virtual function, so calling through it reaches the derived window's
// override. The focus is flushed before the running check, so even a command that is then dropped
// has run the field's exit handling.
void ReportRequestFrame::runGuarded(void (ReportRequestFrame::*command)()) {
    flushFocus();
    // A second command can only arrive while the first lets the application process messages;
    // it is dropped without a word and the running one goes on.
    if (commandRunning_)
        Abort();
    // Must come after the check: the destructor clears the flag unconditionally, so a dropped
    // command that had already made its own guard would mark the first one as finished while it
    // still runs.
    const RunningFlag running(commandRunning_);
    (this->*command)();
}

void ReportRequestFrame::flushFocus() {
    QWidget* current = focusWidget();
    if (!current)
        return;
    // The capture has to exist before clearFocus, because the exit handling runs inside that call.
    // A failure rethrown below leaves runGuarded before the flag is set and before the command
    // starts.
    HandlerFailureCapture exitFailure;
    current->clearFocus();
    exitFailure.RethrowIfFailed();
}

QPrintDialog* ReportRequestFrame::printDialog() {
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        // The dialog has two owners, the unique_ptr and its Qt parent. The member is destroyed
        // before the QWidget base deletes its children, and a dying child removes itself from its
        // parent, so it is deleted once.
        printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_.get();
}

void ReportRequestFrame::attachPrintMenu() {
    // The window's own action list serves as the marker that the menu is attached. A repeated call
    // stops here; otherwise the signal below would be connected twice.
    if (actions().contains(previewAction))
        return;
    // A shortcut needs its action on a widget of the window to work there, so the actions are
    // added to the frame before their context is widened.
    addActions(printMenu->actions());
    for (QAction* command : {previewAction, printAction, closeAction})
        command->setShortcutContext(Qt::WindowShortcut);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the frame's coordinates, while popup expects screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, printMenu,
            [this](const QPoint& at) { printMenu->popup(mapToGlobal(at)); });
}

void ReportRequestFrame::showPreview(reportengine::Report& report) {
    // Works on a copy, so a routine that calls setPreviewRoutine while it runs does not destroy
    // the function being executed.
    if (const PreviewRoutine replaced = replacedPreview()) {
        replaced(report);
        return;
    }
    previewReport(report, this, spreadsheetExport_);
}

PreviewRoutine setPreviewRoutine(PreviewRoutine routine) {
    return std::exchange(replacedPreview(), std::move(routine));
}

} // namespace r10::framework
