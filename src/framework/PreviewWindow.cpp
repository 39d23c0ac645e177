#include "framework/PreviewWindow.h"

#include "framework/ErrorDisplay.h"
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
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace r10::framework {

QPointer<PreviewWindow> currentPreviewWindow;

namespace {

constexpr int kDesignWidth = 941;
constexpr int kDesignHeight = 658;
constexpr int kToolBarHeight = 55;
constexpr int kCommandWidth = 65;
constexpr int kCommandHeight = 50;
constexpr int kPageButtonSize = 25;
constexpr int kGroupHeight = 49;
constexpr int kPageGroupWidth = 155;
constexpr int kZoomGroupWidth = 138;
constexpr int kStatusHeight = 15;
constexpr int kPageScrollSteps = 10;
const QColor kCaptionColour(0x00, 0x00, 0x80); // navy

PreviewWindow::SaveFileNameRoutine& saveFileNameRoutine() {
    static PreviewWindow::SaveFileNameRoutine routine;
    return routine;
}

QString SystemSaveFileName(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
}

void MakeCaptionNavy(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::ButtonText, kCaptionColour);
    palette.setColor(QPalette::WindowText, kCaptionColour);
    widget.setPalette(palette);
}

QFrame* makeGroup(QWidget* parent, const QString& name, int left, int width) {
    auto* group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    group->setGeometry(left, 0, width, kGroupHeight);
    return group;
}

QLabel* makeGroupTitle(QFrame* group, const QString& name, const QString& caption) {
    auto* title = new QLabel(caption, group);
    title->setObjectName(name);
    title->setAlignment(Qt::AlignHCenter);
    title->setGeometry(2, 3, group->width() - 4, 14);
    MakeCaptionNavy(*title);
    return title;
}

// The text a number is written as before it is read back as an integer: up to 15 significant
// digits in the module's decimal separator.
QString NumberText(long double value) {
    QString text = QString::number(static_cast<double>(value), 'g', 15);
    return text.replace(QLatin1Char('.'), session::formatSettings().decimalSeparator);
}

} // namespace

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

PreviewWindow::SaveFileNameRoutine
PreviewWindow::setSaveFileNameRoutine(SaveFileNameRoutine routine) {
    return std::exchange(saveFileNameRoutine(), std::move(routine));
}

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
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

    pageViewer = new PageViewer(this);
    pageViewer->setObjectName(QStringLiteral("ppViewer1"));
    layout->addWidget(pageViewer, 1);

    statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("Panel1"));
    statusPanel->setFixedHeight(kStatusHeight);
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(4, 0, 4, 0);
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

    pageBox->setOnEnter(Bind(this, &PreviewWindow::pageBoxEntered));
    pageBox->setOnExit(Bind(this, &PreviewWindow::pageBoxLeft));
    pageBox->setOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        pageBoxKeyDown(sender, key, shift);
    });
    // The page box's own shortcuts (Ctrl+Z undoes, for one) must not hide the menu's.
    pageBox->installEventFilter(this);
    connect(zoomBox, &QComboBox::activated, this,
            [this] { RunEventHandler(this, [this] { zoomBoxChanged(zoomBox); }); });
    connect(pageViewer, &PageViewer::pageChanged, this, [this] { viewerPageChanged(pageViewer); });
    connect(pageViewer, &PageViewer::statusChanged, this,
            [this] { viewerStatusChanged(pageViewer); });
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar() {
    toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(kToolBarHeight);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->setSpacing(0);

    closeButton =
        makeCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                          QStringLiteral("Fechar a janela"), &PreviewWindow::closeClicked);
    printButton =
        makeCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), &PreviewWindow::printClicked);
    savePdfButton = makeCommandButton(QStringLiteral("B_SalvaPDF"), QStringLiteral("P&DF"),
                                      QStringLiteral("Salvar o relatório em PDF"),
                                      &PreviewWindow::savePdfClicked);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    savePdfButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bar->addWidget(closeButton);
    bar->addWidget(printButton);
    bar->addWidget(savePdfButton);

    toolBarDivider = new QFrame(toolBar);
    toolBarDivider->setObjectName(QStringLiteral("ToolButton7"));
    toolBarDivider->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    toolBarDivider->setFixedWidth(8);
    bar->addWidget(toolBarDivider);

    navigationPanel = new QFrame(toolBar);
    navigationPanel->setObjectName(QStringLiteral("Panel4"));
    navigationPanel->setFixedSize(kPageGroupWidth + kZoomGroupWidth, kGroupHeight);
    bar->addWidget(navigationPanel);
    bar->addStretch(1);

    pagingGroup = makeGroup(navigationPanel, QStringLiteral("Panel2"), 0, kPageGroupWidth);
    pagingTitle =
        makeGroupTitle(pagingGroup, QStringLiteral("Label2"), QStringLiteral("Paginação"));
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

    zoomGroup =
        makeGroup(navigationPanel, QStringLiteral("Panel3"), kPageGroupWidth, kZoomGroupWidth);
    zoomTitle = makeGroupTitle(zoomGroup, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    zoomBox = new QComboBox(zoomGroup);
    zoomBox->setObjectName(QStringLiteral("AdrockComboBox1"));
    zoomBox->setEditable(false);
    zoomBox->addItems(zoomItems());
    zoomBox->setToolTip(QStringLiteral("Zoom"));
    zoomBox->setGeometry(7, 20, 124, 24);
    // The page box comes first in the tab order: it takes the focus when the window opens.
    setTabOrder(pageBox, zoomBox);
}

FlatButton* PreviewWindow::makeCommandButton(const QString& name, const QString& caption,
                                             const QString& hint,
                                             void (PreviewWindow::*handler)(QObject*)) {
    auto* button = new FlatButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(kCommandWidth, kCommandHeight);
    QFont captionFont = button->font();
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    button->setFont(captionFont);
    MakeCaptionNavy(*button);
    button->setOnClick(Bind(this, handler));
    return button;
}

FlatButton* PreviewWindow::makePageButton(QWidget* parent, const QString& name, int left,
                                          const QString& hint, QStyle::StandardPixmap icon,
                                          void (PreviewWindow::*handler)(QObject*)) {
    auto* button = new FlatButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(style()->standardIcon(icon));
    button->setGeometry(left, 19, kPageButtonSize, kPageButtonSize);
    button->setOnClick(Bind(this, handler));
    return button;
}

void PreviewWindow::buildPopupMenu() {
    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    printAction =
        makeMenuItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                     QKeySequence(Qt::CTRL | Qt::Key_P), &PreviewWindow::printMenuTriggered);
    savePdfAction =
        makeMenuItem(QStringLiteral("SalvaPDF1"), QStringLiteral("Salvar em PDF ..."),
                     QKeySequence(Qt::CTRL | Qt::Key_S), &PreviewWindow::savePdfMenuTriggered);
    savePdfSeparator = popupMenu->addSeparator();
    savePdfSeparator->setObjectName(QStringLiteral("N1"));
    goToPageAction =
        makeMenuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                     QKeySequence(Qt::CTRL | Qt::Key_G), &PreviewWindow::goToPageMenuTriggered);
    zoomAction =
        makeMenuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z), &PreviewWindow::zoomMenuTriggered);
    closeSeparator = popupMenu->addSeparator();
    closeSeparator->setObjectName(QStringLiteral("N3"));
    closeAction = makeMenuItem(QStringLiteral("Sair1"), QStringLiteral("Sair"),
                               QKeySequence(Qt::Key_Escape), &PreviewWindow::closeMenuTriggered);
    // Attached to the window: a right click anywhere opens it, its shortcuts work everywhere.
    addActions(popupMenu->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, popupMenu,
            [this](const QPoint& at) { popupMenu->popup(mapToGlobal(at)); });
}

QAction* PreviewWindow::makeMenuItem(const QString& name, const QString& caption,
                                     const QKeySequence& shortcut,
                                     void (PreviewWindow::*handler)(QObject*)) {
    QAction* item = popupMenu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            [this, item, handler] { RunEventHandler(this, [&] { (this->*handler)(item); }); });
    return item;
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageBox && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* item : popupMenu->actions())
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
                return true; // left unaccepted: the window's shortcut runs
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::showReport(reportengine::Report& Report) {
    pageViewer->SetReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        RunEventHandler(this, [this] { handleShow(this); });
        pageBox->setFocus(Qt::OtherFocusReason);
    }
}

void PreviewWindow::handleShow(QObject*) {
    reportShown_ = false;
    // The viewer starts at page width: only the list's selection follows.
    const QSignalBlocker quiet(zoomBox);
    zoomBox->setCurrentIndex(0);
}

void PreviewWindow::pageBoxEntered(QObject*) {
    if (reportShown_)
        return;
    pageViewer->PrintToDevices();
    reportShown_ = true;
}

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

void PreviewWindow::pageBoxLeft(QObject*) {
    pageViewer->GotoPage(pageBoxNumber());
    // A clamped number leaves the page as it was (no page change): show the page on view.
    if (pageViewer->PageCount() > 0)
        pageBox->setValue(pageViewer->AbsolutePageNo());
}

void PreviewWindow::scrollVertically(int position) {
    pageViewer->SetVerticalPosition(position);
}

void PreviewWindow::pageBoxKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    const int step = PageViewer::kScrollStep;
    const int position = pageViewer->VerticalPosition();
    const int bottom = pageViewer->VerticalLimit();
    const bool onlyCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pageBoxLeft(Sender);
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
        if (position == 0) {
            pageViewer->PriorPage();
            scrollVertically(pageViewer->VerticalLimit());
        } else {
            scrollVertically(position - kPageScrollSteps * step);
        }
        break;
    case Qt::Key_PageDown:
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

void PreviewWindow::viewerPageChanged(QObject*) {
    pageBox->setValue(pageViewer->AbsolutePageNo());
}

void PreviewWindow::viewerStatusChanged(QObject*) {
    statusLabel->setText(pageViewer->Status());
    // Generation runs on this thread: draw the progress now, not when it has ended.
    if (statusLabel->isVisible())
        statusLabel->repaint();
}

void PreviewWindow::zoomBoxChanged(QObject*) {
    const QString item = zoomBox->currentText();
    const QStringList& items = zoomItems();
    if (item == items[0]) {
        pageViewer->SetZoomSetting(ZoomSetting::zsPageWidth);
    } else if (item == items[1]) {
        pageViewer->SetZoomSetting(ZoomSetting::zsWholePage);
    } else if (item == items[2]) {
        pageViewer->SetZoomPercentage(100);
    } else {
        QString percent = item;
        percent.chop(1);
        pageViewer->SetZoomPercentage(percent.toInt());
    }
    pageBox->setFocus(Qt::OtherFocusReason);
}

void PreviewWindow::firstPageClicked(QObject*) {
    pageViewer->FirstPage();
}

void PreviewWindow::previousPageClicked(QObject*) {
    pageViewer->PriorPage();
}

void PreviewWindow::nextPageClicked(QObject*) {
    pageViewer->NextPage();
}

void PreviewWindow::lastPageClicked(QObject*) {
    pageViewer->LastPage();
}

void PreviewWindow::printClicked(QObject*) {
    pageViewer->Print();
}

void PreviewWindow::savePdfClicked(QObject*) {
    const SaveFileNameRoutine& replaced = saveFileNameRoutine();
    QString suggested = pageViewer->Pages().title();
    if (suggested.isEmpty() && pageViewer->Report())
        suggested = pageViewer->Report()->documentTitle();
    suggested += QStringLiteral(".pdf");
    const QString path = replaced ? replaced(this, suggested) : SystemSaveFileName(this, suggested);
    if (!path.isEmpty())
        pageViewer->SaveAsPdf(path);
}

void PreviewWindow::closeClicked(QObject*) {
    close();
}

void PreviewWindow::printMenuTriggered(QObject*) {
    printButton->click();
}

void PreviewWindow::savePdfMenuTriggered(QObject*) {
    savePdfButton->click();
}

void PreviewWindow::goToPageMenuTriggered(QObject*) {
    pageBox->setFocus(Qt::ShortcutFocusReason);
}

void PreviewWindow::zoomMenuTriggered(QObject*) {
    zoomBox->setFocus(Qt::ShortcutFocusReason);
}

void PreviewWindow::closeMenuTriggered(QObject*) {
    closeButton->click();
}

void previewReport(reportengine::Report& report) {
    // Owned by the application (no parent); released once the queued messages are handled,
    // also when showReport fails.
    auto* window = new PreviewWindow(nullptr);
    currentPreviewWindow = window;
    struct Release {
        PreviewWindow* window;
        ~Release() { window->deleteLater(); }
    } release{window};
    window->showReport(report);
}

} // namespace r10::framework
