/*
 * Shows a report in a modal window built around a PageViewer, with a tool bar, a context menu, a
 * find bar, an outline panel and a status line. previewReport creates the window, and showReport
 * blocks until it closes. Showing the window gives the page box the focus, and that box's entered
 * signal starts the generation, which runs on the same thread. Tool bar and menu share their
 * QActions, while an event filter on the page box turns keys into scrolling and page turns. The
 * viewer answers through signals that refresh the page box, the status line and the enabled
 * commands.
 */
#include "framework/PreviewWindow.h"

#include "framework/CommandAction.h"
#include "framework/DrawnIcon.h"
#include "framework/ErrorDisplay.h"
#include "framework/WaitCursor.h"
#include "framework/WindowPlatform.h"
#include "reportengine/Report.h"
#include "session/FormatSettings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace r10::framework {

// previewReport points this at the window it opens. As a QPointer it turns null by itself when
// that window is destroyed, so check it before use.
QPointer<PreviewWindow> currentPreviewWindow;

namespace {

// The size the window has when it is not maximised; showReport opens it maximised.
constexpr int kDesignWidth = 941;
constexpr int kDesignHeight = 658;
constexpr int kToolBarHeight = 55;
constexpr int kCommandWidth = 65;
constexpr int kCommandHeight = 50;
constexpr int kPageButtonSize = 25;
constexpr int kGroupHeight = 49;
constexpr int kPageGroupWidth = 155;
constexpr int kZoomBoxLeft = 7;
constexpr int kZoomBoxWidth = 124; // at least; wider when the longest item needs it
constexpr int kStatusHeight = 15;
// PageUp and PageDown move 10 steps of PageViewer::kScrollStep, so 10 * 8 = 80 pixels at a time.
constexpr int kPageScrollSteps = 10;
constexpr int kFindButtonGap = 3;

// The replacement for the system's save dialog, shared by all preview windows. While it is empty,
// savePdfTriggered asks SystemSaveFileName.
PreviewWindow::SaveFileNameRoutine& saveFileNameRoutine() {
    static PreviewWindow::SaveFileNameRoutine routine;
    return routine;
}

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
// SystemSaveFileName compares the filter the dialog hands back with this text to choose the
// suffix, so the list offered must contain exactly this constant.
const QString kSpreadsheetFilter = QStringLiteral("Planilha Excel (*.xlsx)");
const QString kSpreadsheetSuffix = QStringLiteral(".xlsx");

// Returns an empty string when the user cancels. With the spreadsheet type chosen "vendas" becomes
// "vendas.xlsx"; with the PDF type "vendas.v2" becomes "vendas.v2.pdf", since ".v2" is no known
// extension. A typed ".pdf" or ".xlsx" wins over the chosen type.
QString SystemSaveFileName(QWidget* parent, const QString& suggested, const QStringList& filters) {
    QString chosen;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como"), suggested,
                                                filters.join(QStringLiteral(";;")), &chosen);
    // A name typed without a known extension takes the chosen type's.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
        !path.endsWith(kSpreadsheetSuffix, Qt::CaseInsensitive))
        path += chosen == kSpreadsheetFilter ? kSpreadsheetSuffix : QStringLiteral(".pdf");
    return path;
}

// The group has no layout: its children are placed by fixed coordinates, so anything added must
// fit in the given width and kGroupHeight.
QFrame* makeGroup(QWidget* parent, const QString& name, int left, int width) {
    auto* group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    group->setGeometry(left, 0, width, kGroupHeight);
    return group;
}

// The title's width comes from the group's, so the group must have its final geometry first: a
// group 155 pixels wide gets a title of 151, 2 pixels in from each side.
QLabel* makeGroupTitle(QFrame* group, const QString& name, const QString& caption) {
    auto* title = new QLabel(caption, group);
    title->setObjectName(name);
    title->setAlignment(Qt::AlignHCenter);
    title->setGeometry(2, 3, group->width() - 4, 14);
    setEnabledTextColour(*title, kCaptionNavy);
    return title;
}

// A printer with a sheet coming out, drawn dark on light like the style's own toolbar images, so
// the print button looks like its neighbours.
QIcon printerIcon() {
    // Later shapes cover earlier ones, so the order matters: the printed sheet starts at y 9.5,
    // inside the body that ends at 11.5, and has to come after it. Coordinates ending in .5 let
    // the pen, 1 wide, cover whole units.
    return drawnIcon([](QPainter& painter) {
        painter.setPen(
            QPen(QColor(0x20, 0x20, 0x20), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 1.5, 7, 4)); // the sheet waiting at the back
        painter.setBrush(QColor(0x8c, 0x96, 0xa3));
        painter.drawRect(QRectF(1.5, 5.5, 13, 6)); // the body
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 9.5, 9, 5)); // the printed sheet
        painter.drawLine(QPointF(5, 12), QPointF(11, 12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1e, 0xa0, 0x32));
        painter.drawRect(QRectF(11.5, 7, 2, 1.5)); // the power light
    });
}

// A list of entries with their bullets, for the button of the outline panel.
QIcon outlineIcon() {
    return drawnIcon([](QPainter& painter) {
        painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 0.5, 13, 15)); // the sheet
        // Each round sets pen and brush anew, because the bullet is filled without an outline and
        // the line needs a pen. A bullet is centred on its line: for y = 4 it spans 3 to 5.
        for (const double y : {4.0, 8.0, 12.0}) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x1e, 0x5a, 0xa0));
            painter.drawRect(QRectF(3.5, y - 1, 2, 2)); // the bullet
            painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
            painter.drawLine(QPointF(7, y), QPointF(12.5, y)); // the entry
        }
    });
}

// The text a number is written as before it is read back as an integer: up to 15 significant
// digits in the module's decimal separator.
QString NumberText(long double value) {
    // QString::number writes a point whatever the locale, so the separator is swapped afterwards:
    // 2.5 reads "2,5" where the module's separator is a comma.
    QString text = QString::number(static_cast<double>(value), 'g', 15);
    return text.replace(QLatin1Char('.'), session::formatSettings().decimalSeparator);
}

} // namespace

// zoomBoxChanged finds the first three entries by their position here and reads the others as a
// number followed by one character. Keep that order and form when adding an entry.
const QStringList& PreviewWindow::zoomItems() {
    static const QStringList items{QStringLiteral("Largura da Página"),
                                   QStringLiteral("Página Inteira"),
                                   QStringLiteral("Tamanho Normal"),
                                   QStringLiteral("10%"),
                                   QStringLiteral("25%"),
                                   QStringLiteral("50%"),
                                   QStringLiteral("75%"),
                                   QStringLiteral("100%"),
                                   QStringLiteral("150%")};
    return items;
}

// Returns the routine that was set before, so a caller can put it back later; an empty routine
// brings the system dialog back.
PreviewWindow::SaveFileNameRoutine
PreviewWindow::setSaveFileNameRoutine(SaveFileNameRoutine routine) {
    return std::exchange(saveFileNameRoutine(), std::move(routine));
}

// The order of construction matters: the tool bar creates the actions and boxes, the find bar and
// the outline panel need the viewer, the menu needs the actions, and the connections at the end
// need all of them.
PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    KeepHostRunningOnClose(*this);
    // Makes the dialog an ordinary window that can be minimised and maximised. It is done before
    // the first show because setWindowFlags hides a window that is already visible.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(kDesignWidth, kDesignHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolBar();
    layout->addWidget(toolBar);
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(border);

    // Created ahead of the find bar, which takes a reference to it, although the bar sits above
    // it: the place on screen follows the order of the calls on the layout, not the order of
    // creation.
    pageViewer = new PageViewer(this);
    pageViewer->setObjectName(QStringLiteral("ppViewer1"));
    findBar = new FindBar(*pageViewer, this);
    layout->addWidget(findBar);
    outlinePanel = new OutlinePanel(*pageViewer, this);
    auto* pageArea = new QHBoxLayout;
    pageArea->setSpacing(0);
    pageArea->addWidget(outlinePanel);
    pageArea->addWidget(pageViewer, 1);
    layout->addLayout(pageArea, 1);

    statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("Panel1"));
    statusPanel->setFixedHeight(kStatusHeight);
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    // Placeholder until the viewer's first statusChanged replaces it.
    statusLabel = new QLabel(QStringLiteral("..."), statusPanel);
    statusLabel->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = statusLabel->font();
    statusFont.setBold(true);
    statusLabel->setFont(statusFont);
    QPalette statusPalette = statusLabel->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    statusLabel->setPalette(statusPalette);
    statusLayout->addWidget(statusLabel);
    layout->addWidget(statusPanel);

    buildPopupMenu();
    // These two are in neither the tool bar nor the menu; adding them to the window is what makes
    // F3 and Shift+F3 work.
    addAction(findNextAction);
    addAction(findPreviousAction);

    // Handlers of the user's input go through asEventHandler, since they can throw: pageBoxLeft
    // does for a number that is no integer. The viewer's own notifications are connected directly.
    connect(pageBox, &NumberEdit::entered, this,
            asEventHandler(this, &PreviewWindow::pageBoxEntered));
    connect(pageBox, &NumberEdit::exited, this, asEventHandler(this, &PreviewWindow::pageBoxLeft));
    // The page box's keys (eventFilter), and its own shortcuts (Ctrl+Z undoes, for one), which
    // must not hide the menu's.
    pageBox->installEventFilter(this);
    connect(zoomBox, &QComboBox::activated, this,
            asEventHandler(this, &PreviewWindow::zoomBoxChanged));
    connect(outlineAction, &QAction::toggled, outlinePanel, &QWidget::setVisible);
    // Gives the keyboard back to the page box, whose event filter does the scrolling and page
    // turning.
    connect(findBar, &FindBar::closed, this, [this] { pageBox->setFocus(Qt::OtherFocusReason); });
    connect(pageViewer, &PageViewer::pageChanged, this, &PreviewWindow::viewerPageChanged);
    connect(pageViewer, &PageViewer::statusChanged, this, &PreviewWindow::viewerStatusChanged);
    // Printing and saving wait for the whole report.
    connect(pageViewer, &PageViewer::generatingChanged, this, [this](bool generating) {
        // Disabling the action reaches the tool bar button, the menu item and the shortcut
        // together. The signal also comes when a run is cancelled, so both commands return then as
        // well.
        printAction->setEnabled(!generating);
        savePdfAction->setEnabled(!generating);
    });
}

// Creates the actions that buttons and menu share, with the window as parent. It must run before
// makeCommandButton and buildPopupMenu use them; the two menu-only items are made in
// buildPopupMenu.
void PreviewWindow::buildCommands() {
    printAction = makeCommandAction(this, QStringLiteral("Imprime1"),
                                    {QStringLiteral("Imprime"), QStringLiteral("&Imprime"),
                                     QStringLiteral("Imprimir o relatório")},
                                    QKeySequence(Qt::CTRL | Qt::Key_P));
    printAction->setIcon(printerIcon());
    connect(printAction, &QAction::triggered, this,
            asEventHandler(this, &PreviewWindow::printTriggered));
    savePdfAction = makeCommandAction(this, QStringLiteral("SalvaPDF1"),
                                      {QStringLiteral("Salvar em PDF ..."), QStringLiteral("P&DF"),
                                       QStringLiteral("Salvar o relatório em PDF")},
                                      QKeySequence(Qt::CTRL | Qt::Key_S));
    savePdfAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(savePdfAction, &QAction::triggered, this,
            asEventHandler(this, &PreviewWindow::savePdfTriggered));
    findAction = makeCommandAction(this, QStringLiteral("Localizar1"),
                                   {QStringLiteral("Localizar ..."), QStringLiteral("Localizar"),
                                    QStringLiteral("Localizar um texto nas páginas (Ctrl+F)")},
                                   QKeySequence(Qt::CTRL | Qt::Key_F));
    findAction->setIcon(magnifierIcon());
    connect(findAction, &QAction::triggered, this,
            asEventHandler(this, &PreviewWindow::findTriggered));
    findNextAction = new QAction(QStringLiteral("Próxima ocorrência"), this);
    findNextAction->setObjectName(QStringLiteral("ProximaOcorrencia1"));
    findNextAction->setShortcut(QKeySequence(Qt::Key_F3));
    connect(findNextAction, &QAction::triggered, this,
            asEventHandler(this, &PreviewWindow::findNextTriggered));
    findPreviousAction = new QAction(QStringLiteral("Ocorrência anterior"), this);
    findPreviousAction->setObjectName(QStringLiteral("OcorrenciaAnterior1"));
    findPreviousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(findPreviousAction, &QAction::triggered, this,
            asEventHandler(this, &PreviewWindow::findPreviousTriggered));
    // Has no shortcut and is not in the context menu, so its tool bar button is the way to toggle
    // the panel.
    outlineAction = makeCommandAction(
        this, QStringLiteral("Aberturas1"),
        {QStringLiteral("Aberturas"), QStringLiteral("&Aberturas"),
         QStringLiteral("Mostrar ou ocultar a lista de aberturas de câmara e totais")},
        QKeySequence());
    outlineAction->setCheckable(true);
    outlineAction->setIcon(outlineIcon());
    // Escape goes through close() and so through QDialog's close handling to done(), which holds
    // the window open while pages are being made.
    closeAction = makeCommandAction(
        this, QStringLiteral("Sair1"),
        {QStringLiteral("Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela")},
        QKeySequence(Qt::Key_Escape));
    closeAction->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

PreviewWindow::~PreviewWindow() = default;

// Builds the bar from left to right: command buttons, divider, then the navigation panel with the
// paging and zoom groups. The stretch at the end keeps everything to the left when the window is
// wide.
void PreviewWindow::buildToolBar() {
    toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(kToolBarHeight);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->setSpacing(0);

    buildCommands();
    closeButton = makeCommandButton(QStringLiteral("B_Sair"), closeAction);
    printButton = makeCommandButton(QStringLiteral("B_Imprime"), printAction);
    savePdfButton = makeCommandButton(QStringLiteral("B_SalvaPDF"), savePdfAction);
    bar->addWidget(closeButton);
    bar->addWidget(printButton);
    bar->addWidget(savePdfButton);
    outlineButton = makeCommandButton(QStringLiteral("B_Aberturas"), outlineAction);
    bar->addWidget(outlineButton);

    toolBarDivider = new QFrame(toolBar);
    toolBarDivider->setObjectName(QStringLiteral("ToolButton7"));
    toolBarDivider->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    toolBarDivider->setFixedWidth(8);
    bar->addWidget(toolBarDivider);

    navigationPanel = new QFrame(toolBar);
    navigationPanel->setObjectName(QStringLiteral("Panel4"));
    bar->addWidget(navigationPanel);
    bar->addStretch(1);

    pagingGroup = makeGroup(navigationPanel, QStringLiteral("Panel2"), 0, kPageGroupWidth);
    pagingTitle =
        makeGroupTitle(pagingGroup, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    // Lefts inside the 155-pixel group: buttons of 25 at 7 and 34, the page box of 34 at 61,
    // buttons at 98 and 125. The last one ends at 150, so a wider page box means moving what
    // follows it.
    firstPageButton = makePageButton(
        pagingGroup, QStringLiteral("SpeedButton3"), 7, QStringLiteral("Primeira página"),
        QStyle::SP_MediaSkipBackward, &PreviewWindow::firstPageClicked);
    previousPageButton = makePageButton(
        pagingGroup, QStringLiteral("SpeedButton4"), 34, QStringLiteral("Página anterior"),
        QStyle::SP_MediaSeekBackward, &PreviewWindow::previousPageClicked);
    pageBox = new NumberEdit(pagingGroup);
    pageBox->setObjectName(QStringLiteral("NumEdit1"));
    pageBox->setGeometry(61, 20, 34, 24);
    pageBox->setToolTip(QStringLiteral("Ir para a página ..."));
    pageBox->setTextAlignment(Qt::AlignHCenter);
    pageBox->setDecimals(0);
    pageBox->setShowSeparator(true);
    pageBox->setValue(1);
    QFont boxFont = pageBox->font();
    boxFont.setBold(true);
    boxFont.setPixelSize(13);
    pageBox->setFont(boxFont);
    nextPageButton = makePageButton(pagingGroup, QStringLiteral("SpeedButton5"), 98,
                                    QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward,
                                    &PreviewWindow::nextPageClicked);
    lastPageButton = makePageButton(pagingGroup, QStringLiteral("SpeedButton6"), 125,
                                    QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
                                    &PreviewWindow::lastPageClicked);

    // The zoom list is as wide as its longest item needs, and its group around it.
    zoomBox = new QComboBox;
    zoomBox->setObjectName(QStringLiteral("AdrockComboBox1"));
    zoomBox->setEditable(false);
    zoomBox->addItems(zoomItems());
    zoomBox->setToolTip(QStringLiteral("Zoom"));
    zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The hint depends on the items and on AdjustToContents, so it is read after both are set. The
    // list is created without a parent because its group can be sized only once this width is
    // known.
    const int zoomBoxWidth = std::max(kZoomBoxWidth, zoomBox->sizeHint().width());
    // Room for the find button beside the list.
    const int zoomGroupWidth = zoomBoxWidth + 2 * kZoomBoxLeft + kFindButtonGap + kPageButtonSize;
    // With the list at its minimum of 124 the group is 124 + 2 * 7 + 3 + 25 = 166 wide. The find
    // button then starts at 7 + 124 + 3 = 134 and ends at 159, leaving the same 7 pixels on the
    // right as on the left.
    zoomGroup =
        makeGroup(navigationPanel, QStringLiteral("Panel3"), kPageGroupWidth, zoomGroupWidth);
    zoomTitle = makeGroupTitle(zoomGroup, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    zoomBox->setParent(zoomGroup);
    zoomBox->setGeometry(kZoomBoxLeft, 20, zoomBoxWidth, 24);
    findButton = new FlatButton(zoomGroup);
    findButton->setObjectName(QStringLiteral("B_Localizar"));
    findButton->setDefaultAction(findAction);
    findButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    findButton->setGeometry(kZoomBoxLeft + zoomBoxWidth + kFindButtonGap, 19, kPageButtonSize,
                            kPageButtonSize);
    // The panel has no layout to report a size for its groups, so the bar would give it hardly any
    // room without this. At the minimum list width it is 155 + 166 = 321 wide.
    navigationPanel->setFixedSize(kPageGroupWidth + zoomGroupWidth, kGroupHeight);
    // The page box comes first in the tab order: it takes the focus when the window opens.
    setTabOrder(pageBox, zoomBox);
}

// The default action supplies text, icon, tool tip and the enabled and checked states, and keeps
// them in step, so change those on the action and not on the button. Needs toolBar to exist.
FlatButton* PreviewWindow::makeCommandButton(const QString& name, QAction* command) {
    auto* button = new FlatButton(toolBar);
    button->setObjectName(name);
    button->setDefaultAction(command);
    button->setFixedSize(kCommandWidth, kCommandHeight);
    QFont captionFont = button->font();
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    button->setFont(captionFont);
    setEnabledTextColour(*button, kCaptionNavy);
    return button;
}

// Page buttons have no action behind them, so they carry their own icon and hint and call the
// handler directly. All share the top of 19 and the size; just `left` differs.
FlatButton* PreviewWindow::makePageButton(QWidget* parent, const QString& name, int left,
                                          const QString& hint, QStyle::StandardPixmap icon,
                                          void (PreviewWindow::*handler)()) {
    auto* button = new FlatButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(style()->standardIcon(icon));
    button->setGeometry(left, 19, kPageButtonSize, kPageButtonSize);
    connect(button, &QAbstractButton::clicked, this, asEventHandler(this, handler));
    return button;
}

// Runs after buildCommands, whose actions it reuses. Items have to be in the menu before
// addActions copies the list to the window; one added later would show in the menu but lack the
// window-wide shortcut.
void PreviewWindow::buildPopupMenu() {
    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    popupMenu->addAction(printAction);
    popupMenu->addAction(savePdfAction);
    savePdfSeparator = popupMenu->addSeparator();
    savePdfSeparator->setObjectName(QStringLiteral("N1"));
    goToPageAction =
        makeMenuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                     QKeySequence(Qt::CTRL | Qt::Key_G), &PreviewWindow::goToPageTriggered);
    zoomAction = makeMenuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z), &PreviewWindow::zoomTriggered);
    popupMenu->addAction(findAction);
    closeSeparator = popupMenu->addSeparator();
    closeSeparator->setObjectName(QStringLiteral("N3"));
    popupMenu->addAction(closeAction);
    // Attached to the window: a right click anywhere opens it, its shortcuts work everywhere.
    addActions(popupMenu->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    // popup() returns at once instead of waiting for a choice. The signal gives window coordinates
    // and the menu wants screen ones, hence mapToGlobal.
    connect(this, &QWidget::customContextMenuRequested, popupMenu,
            [this](const QPoint& at) { popupMenu->popup(mapToGlobal(at)); });
}

QAction* PreviewWindow::makeMenuItem(const QString& name, const QString& caption,
                                     const QKeySequence& shortcut,
                                     void (PreviewWindow::*handler)()) {
    QAction* item = popupMenu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, asEventHandler(this, handler));
    return item;
}

// Sees the page box's events before the box does. A key can arrive twice: first as
// ShortcutOverride, where the box could claim it, and then as KeyPress if no shortcut took it.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageBox && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // Covers the shortcuts of the menu's items, such as Ctrl+P, Ctrl+G or Escape. Separators
        // and items without a shortcut are skipped by the isEmpty test.
        for (const QAction* item : popupMenu->actions())
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
                return true; // left unaccepted: the window's shortcut runs
    }
    if (watched == pageBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A failing key handler stops the key; otherwise the box handles it too.
        return !RunEventHandler(this, [&] { pageBoxKeyPressed(key->key(), key->modifiers()); });
    }
    return QDialog::eventFilter(watched, event);
}

// The report is handed over before exec, because showing the window starts the generation. The
// viewer keeps a plain pointer to it, so the report must live until this call returns.
void PreviewWindow::showReport(reportengine::Report& Report) {
    pageViewer->SetReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; they must not start the report over. handleShow has to run before the focus moves,
// since it clears the flag that would make pageBoxEntered return early.
void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        RunEventHandler(this, [this] { handleShow(); });
        pageBox->setFocus(Qt::OtherFocusReason);
    }
}

// Prepares a fresh run: with reportShown_ cleared, the next entry into the page box generates the
// report.
void PreviewWindow::handleShow() {
    reportShown_ = false;
    // The viewer starts at page width: only the list's selection follows.
    const QSignalBlocker quiet(zoomBox);
    zoomBox->setCurrentIndex(0);
}

// Generates on the first entry after a show. Later entries, such as the focus coming back after a
// zoom choice, find reportShown_ set; entries during the run are stopped by Generating(), because
// the viewer handles window events between pages.
void PreviewWindow::pageBoxEntered() {
    if (reportShown_ || pageViewer->Generating())
        return;
    // Forgets a request from an earlier run, which would otherwise close the window at the end of
    // this one.
    closeRequested_.reset();
    // Returns when the run has ended or was cancelled; done() can be called in the meantime. If it
    // throws, reportShown_ stays false and the next entry tries again.
    pageViewer->PrintToDevices();
    reportShown_ = true;
    if (closeRequested_) {
        // Closed while the pages were being made: the run has stopped, the window closes now,
        // from the event loop (the dialog's own loop may not be running yet).
        const int result = *closeRequested_;
        // Calls QDialog::done directly, with the result of the postponed request. With `this` as
        // context the timer is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this, result] { QDialog::done(result); });
    }
}

// Closing in the middle of a run would pull the window away from under PrintToDevices, which is
// still on the call stack. So the result is stored, the run is told to stop, and pageBoxEntered
// closes the window once the call is back.
void PreviewWindow::done(int result) {
    if (pageViewer->Generating()) {
        closeRequested_ = result;
        pageViewer->CancelGeneration();
        return;
    }
    QDialog::done(result);
}

// Gives the box's number as an int or throws: 3 passes, 2.5 does not, nor does anything outside
// the 32-bit range. The limits are checked before the cast because converting a floating value
// that does not fit is undefined.
int PreviewWindow::pageBoxNumber() const {
    const long double value = pageBox->Value();
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value")
                                     .arg(NumberText(value))
                                     .toStdString());
    return static_cast<int>(value);
}

// Serves both leaving the box and pressing Enter in it. With 12 pages a typed 99 goes to page 12;
// if page 12 was already on view no pageChanged follows, so the box would go on showing 99 without
// the line at the end.
void PreviewWindow::pageBoxLeft() {
    pageViewer->GotoPage(pageBoxNumber());
    // A clamped number leaves the page as it was (no page change): show the page on view.
    if (pageViewer->PageCount() > 0)
        pageBox->setValue(pageViewer->AbsolutePageNo());
}

void PreviewWindow::scrollVertically(int position) {
    pageViewer->SetVerticalPosition(position);
}

// Handles the keys the box gets from eventFilter; those not listed do nothing here and go on to
// the box. Position and limit are read once, before anything moves, so they describe the page on
// view when the key was pressed.
void PreviewWindow::pageBoxKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
    const int step = PageViewer::kScrollStep;
    const int position = pageViewer->VerticalPosition();
    const int bottom = pageViewer->VerticalLimit();
    // Keys on the numeric pad carry an extra modifier; masking it out lets Ctrl+Home there work
    // like the other one. Ctrl+Shift+Home does not count and scrolls to the top.
    const bool onlyCtrl = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pageBoxLeft();
        break;
    case Qt::Key_Up:
        scrollVertically(position - step);
        break;
    case Qt::Key_Down:
        scrollVertically(position + step);
        break;
    case Qt::Key_Left:
        pageViewer->SetHorizontalPosition(pageViewer->HorizontalPosition() - step);
        break;
    case Qt::Key_Right:
        pageViewer->SetHorizontalPosition(pageViewer->HorizontalPosition() + step);
        break;
    case Qt::Key_PageUp:
        // PageUp scrolls within the page until its top is reached and turns the page with the next
        // press. From position 200 one press leads to 200 - 80 = 120.
        if (position == 0) {
            pageViewer->PriorPage();
            // Lands at the foot of the previous page, so reading backwards goes on where that page
            // ends. The limit is asked for again because `bottom` was read for the page just left.
            scrollVertically(pageViewer->VerticalLimit());
        } else {
            scrollVertically(position - kPageScrollSteps * step);
        }
        break;
    case Qt::Key_PageDown:
        // When the page fits the view and the limit is 0, position and limit are equal, so one
        // press turns the page.
        if (position == bottom) {
            pageViewer->NextPage();
            scrollVertically(0);
        } else {
            scrollVertically(position + kPageScrollSteps * step);
        }
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            pageViewer->FirstPage();
        else
            scrollVertically(0);
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            pageViewer->LastPage();
        else
            scrollVertically(pageViewer->VerticalLimit());
        break;
    default:
        break;
    }
}

// Keeps the box in step however the page was turned: by buttons, keys or the viewer itself. It
// shows 0 while there are no pages.
void PreviewWindow::viewerPageChanged() {
    pageBox->setValue(pageViewer->AbsolutePageNo());
}

void PreviewWindow::viewerStatusChanged() {
    statusLabel->setText(pageViewer->Status());
    // Generation runs on this thread: draw the progress now, not when it has ended.
    if (statusLabel->isVisible())
        statusLabel->repaint();
}

// Tells the entries apart by their text, against the same list that filled the box. "Tamanho
// Normal" and "100%" both end up as 100 percent.
void PreviewWindow::zoomBoxChanged() {
    const QString item = zoomBox->currentText();
    const QStringList& items = zoomItems();
    if (item == items[0]) {
        pageViewer->SetZoomSetting(ZoomSetting::zsPageWidth);
    } else if (item == items[1]) {
        pageViewer->SetZoomSetting(ZoomSetting::zsWholePage);
    } else if (item == items[2]) {
        pageViewer->SetZoomPercentage(100);
    } else {
        // Drops the percent sign and reads the rest: "75%" becomes "75", then 75.
        QString percent = item;
        percent.chop(1);
        pageViewer->SetZoomPercentage(percent.toInt());
    }
    // Without this the arrow keys would go on changing the zoom entry instead of scrolling the
    // page.
    pageBox->setFocus(Qt::OtherFocusReason);
}

void PreviewWindow::firstPageClicked() {
    pageViewer->FirstPage();
}

void PreviewWindow::previousPageClicked() {
    pageViewer->PriorPage();
}

void PreviewWindow::nextPageClicked() {
    pageViewer->NextPage();
}

void PreviewWindow::lastPageClicked() {
    pageViewer->LastPage();
}

void PreviewWindow::printTriggered() {
    pageViewer->Print();
}

// One command serves both formats: the suffix of the path decides, not the filter chosen in the
// dialog. An empty path means the user cancelled and nothing is written.
void PreviewWindow::savePdfTriggered() {
    const SaveFileNameRoutine& replaced = saveFileNameRoutine();
    // Prefers the title of the pages made; the report's own title steps in when that is empty,
    // provided there is a report.
    QString suggested = pageViewer->Pages().title();
    if (suggested.isEmpty() && pageViewer->Report())
        suggested = pageViewer->Report()->documentTitle();
    suggested += QStringLiteral(".pdf");
    const QString path = replaced ? replaced(this, suggested)
                                  : SystemSaveFileName(this, suggested, saveFileFilters());
    if (path.isEmpty())
        return;
    if (spreadsheetExport_ && path.endsWith(kSpreadsheetSuffix, Qt::CaseInsensitive)) {
        const WaitCursor wait;
        spreadsheetExport_(path);
        return;
    }
    pageViewer->SaveAsPdf(path);
}

// Giving an export routine adds the spreadsheet type to the save dialog; an empty one leaves PDF
// alone there.
void PreviewWindow::setSpreadsheetExport(SpreadsheetExport exportRoutine) {
    spreadsheetExport_ = std::move(exportRoutine);
}

QStringList PreviewWindow::saveFileFilters() const {
    if (spreadsheetExport_)
        return {kPdfFilter, kSpreadsheetFilter};
    return {kPdfFilter};
}

// Just moves the focus to the page box; the jump happens when the user presses Enter or leaves the
// box.
void PreviewWindow::goToPageTriggered() {
    pageBox->setFocus(Qt::ShortcutFocusReason);
}

void PreviewWindow::zoomTriggered() {
    zoomBox->setFocus(Qt::ShortcutFocusReason);
}

void PreviewWindow::findTriggered() {
    findBar->open();
}

// With the find bar closed the key opens it instead of searching; the next press, with the bar
// visible, searches.
void PreviewWindow::findNextTriggered() {
    if (findBar->isVisible())
        findBar->findNext();
    else
        findBar->open();
}

void PreviewWindow::findPreviousTriggered() {
    if (findBar->isVisible())
        findBar->findPrevious();
    else
        findBar->open();
}

// Returns when the user has closed the window, so `report` need not outlive the call on the
// viewer's account.
void previewReport(reportengine::Report& report, QWidget* owner,
                   PreviewWindow::SpreadsheetExport spreadsheet) {
    // A window of its own over the owner (which frees it if it is still there when the owner
    // goes); released once the queued messages are handled, also when showReport fails.
    auto* window = new PreviewWindow(owner);
    currentPreviewWindow = window;
    // A guard, so that the destructor runs on a normal return and on an exception alike.
    // deleteLater rather than delete, because events for the window may still be queued when exec
    // returns.
    struct Release {
        PreviewWindow* window;
        ~Release() { window->deleteLater(); }
    } release{window};
    // Must come before showReport, which does not return until the window is closed.
    window->setSpreadsheetExport(std::move(spreadsheet));
    window->showReport(report);
}

} // namespace r10::framework
