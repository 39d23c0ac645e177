#include "framework/PreviewWindow.h"

#include "framework/ErrorDisplay.h"
#include "framework/PreviewHook.h"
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

QPointer<TCF_Preview7> CF_Preview7;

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

TCF_Preview7::SaveFileNameRoutine& saveFileNameRoutine() {
    static TCF_Preview7::SaveFileNameRoutine routine;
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

QFrame* MakeGroup(QWidget* parent, const QString& name, int left, int width) {
    auto* group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    group->setGeometry(left, 0, width, kGroupHeight);
    return group;
}

QLabel* MakeGroupTitle(QFrame* group, const QString& name, const QString& caption) {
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

const QStringList& TCF_Preview7::ZoomItems() {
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

TCF_Preview7::SaveFileNameRoutine
TCF_Preview7::SetSaveFileNameRoutine(SaveFileNameRoutine routine) {
    return std::exchange(saveFileNameRoutine(), std::move(routine));
}

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(kDesignWidth, kDesignHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BuildToolBar();
    layout->addWidget(ToolBar1);
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(border);

    ppViewer1 = new PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    layout->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kStatusHeight);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    BuildPopupMenu();

    NumEdit1->SetOnEnter(Bind(this, &TCF_Preview7::NumEdit1Enter));
    NumEdit1->SetOnExit(Bind(this, &TCF_Preview7::NumEdit1Exit));
    NumEdit1->SetOnKeyDown([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(sender, key, shift);
    });
    // The page box's own shortcuts (Ctrl+Z undoes, for one) must not hide the menu's.
    NumEdit1->installEventFilter(this);
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { RunEventHandler(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }); });
    connect(ppViewer1, &PageViewer::pageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    connect(ppViewer1, &PageViewer::statusChanged, this,
            [this] { ppViewer1StatusChange(ppViewer1); });
}

TCF_Preview7::~TCF_Preview7() = default;

void TCF_Preview7::BuildToolBar() {
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->setSpacing(0);

    B_Sair = MakeCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                               QStringLiteral("Fechar a janela"), &TCF_Preview7::B_SairClick);
    B_Imprime =
        MakeCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), &TCF_Preview7::B_ImprimeClick);
    B_SalvaPDF = MakeCommandButton(QStringLiteral("B_SalvaPDF"), QStringLiteral("P&DF"),
                                   QStringLiteral("Salvar o relatório em PDF"),
                                   &TCF_Preview7::B_SalvaPDFClick);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_SalvaPDF->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(B_SalvaPDF);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setFixedWidth(8);
    bar->addWidget(ToolButton7);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(kPageGroupWidth + kZoomGroupWidth, kGroupHeight);
    bar->addWidget(Panel4);
    bar->addStretch(1);

    Panel2 = MakeGroup(Panel4, QStringLiteral("Panel2"), 0, kPageGroupWidth);
    Label2 = MakeGroupTitle(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    SpeedButton3 =
        MakePageButton(Panel2, QStringLiteral("SpeedButton3"), 7, QStringLiteral("Primeira página"),
                       QStyle::SP_MediaSkipBackward, &TCF_Preview7::SpeedButton3Click);
    SpeedButton4 = MakePageButton(Panel2, QStringLiteral("SpeedButton4"), 34,
                                  QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
                                  &TCF_Preview7::SpeedButton4Click);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 20, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    QFont boxFont = NumEdit1->font();
    boxFont.setBold(true);
    boxFont.setPixelSize(13);
    NumEdit1->setFont(boxFont);
    SpeedButton5 =
        MakePageButton(Panel2, QStringLiteral("SpeedButton5"), 98, QStringLiteral("Próxima página"),
                       QStyle::SP_MediaSeekForward, &TCF_Preview7::SpeedButton5Click);
    SpeedButton6 =
        MakePageButton(Panel2, QStringLiteral("SpeedButton6"), 125, QStringLiteral("Última página"),
                       QStyle::SP_MediaSkipForward, &TCF_Preview7::SpeedButton6Click);

    Panel3 = MakeGroup(Panel4, QStringLiteral("Panel3"), kPageGroupWidth, kZoomGroupWidth);
    Label3 = MakeGroupTitle(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItems(ZoomItems());
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setGeometry(7, 20, 124, 24);
    // The page box comes first in the tab order: it takes the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
}

FlatButton* TCF_Preview7::MakeCommandButton(const QString& name, const QString& caption,
                                            const QString& hint,
                                            void (TCF_Preview7::*handler)(QObject*)) {
    auto* button = new FlatButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(kCommandWidth, kCommandHeight);
    QFont captionFont = button->font();
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    button->setFont(captionFont);
    MakeCaptionNavy(*button);
    button->SetOnClick(Bind(this, handler));
    return button;
}

FlatButton* TCF_Preview7::MakePageButton(QWidget* parent, const QString& name, int left,
                                         const QString& hint, QStyle::StandardPixmap icon,
                                         void (TCF_Preview7::*handler)(QObject*)) {
    auto* button = new FlatButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(style()->standardIcon(icon));
    button->setGeometry(left, 19, kPageButtonSize, kPageButtonSize);
    button->SetOnClick(Bind(this, handler));
    return button;
}

void TCF_Preview7::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = MakeMenuItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                            QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Preview7::Imprime1Click);
    SalvaPDF1 = MakeMenuItem(QStringLiteral("SalvaPDF1"), QStringLiteral("Salvar em PDF ..."),
                             QKeySequence(Qt::CTRL | Qt::Key_S), &TCF_Preview7::SalvaPDF1Click);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 =
        MakeMenuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                     QKeySequence(Qt::CTRL | Qt::Key_G), &TCF_Preview7::Irparapgina1Click);
    Zoom1 = MakeMenuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                         QKeySequence(Qt::CTRL | Qt::Key_Z), &TCF_Preview7::Zoom1Click);
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = MakeMenuItem(QStringLiteral("Sair1"), QStringLiteral("Sair"),
                         QKeySequence(Qt::Key_Escape), &TCF_Preview7::Sair1Click);
    // Attached to the window: a right click anywhere opens it, its shortcuts work everywhere.
    addActions(PopupMenu1->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

QAction* TCF_Preview7::MakeMenuItem(const QString& name, const QString& caption,
                                    const QKeySequence& shortcut,
                                    void (TCF_Preview7::*handler)(QObject*)) {
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            [this, item, handler] { RunEventHandler(this, [&] { (this->*handler)(item); }); });
    return item;
}

bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* item : PopupMenu1->actions())
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
                return true; // left unaccepted: the window's shortcut runs
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::Execute(reportengine::Report& Report) {
    ppViewer1->SetReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        RunEventHandler(this, [this] { FormShow(this); });
        NumEdit1->setFocus(Qt::OtherFocusReason);
    }
}

void TCF_Preview7::FormShow(QObject*) {
    Executed = false;
    // The viewer starts at page width: only the list's selection follows.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TCF_Preview7::NumEdit1Enter(QObject*) {
    if (Executed)
        return;
    ppViewer1->PrintToDevices();
    Executed = true;
}

int TCF_Preview7::PageBoxNumber() const {
    const long double value = NumEdit1->Value();
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value")
                                     .arg(NumberText(value))
                                     .toStdString());
    return static_cast<int>(value);
}

void TCF_Preview7::NumEdit1Exit(QObject*) {
    ppViewer1->GotoPage(PageBoxNumber());
    // A clamped number leaves the page as it was (no page change): show the page on view.
    if (ppViewer1->PageCount() > 0)
        NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ScrollVertically(int position) {
    ppViewer1->SetVerticalPosition(position);
}

void TCF_Preview7::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    const int step = PageViewer::kScrollStep;
    const int position = ppViewer1->VerticalPosition();
    const int bottom = ppViewer1->VerticalLimit();
    const bool onlyCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_Up:
        ScrollVertically(position - step);
        break;
    case Qt::Key_Down:
        ScrollVertically(position + step);
        break;
    case Qt::Key_Left:
        ppViewer1->SetHorizontalPosition(ppViewer1->HorizontalPosition() - step);
        break;
    case Qt::Key_Right:
        ppViewer1->SetHorizontalPosition(ppViewer1->HorizontalPosition() + step);
        break;
    case Qt::Key_PageUp:
        if (position == 0) {
            ppViewer1->PriorPage();
            ScrollVertically(ppViewer1->VerticalLimit());
        } else {
            ScrollVertically(position - kPageScrollSteps * step);
        }
        break;
    case Qt::Key_PageDown:
        if (position == bottom) {
            ppViewer1->NextPage();
            ScrollVertically(0);
        } else {
            ScrollVertically(position + kPageScrollSteps * step);
        }
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->FirstPage();
        else
            ScrollVertically(0);
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            ppViewer1->LastPage();
        else
            ScrollVertically(ppViewer1->VerticalLimit());
        break;
    default:
        break;
    }
}

void TCF_Preview7::ppViewer1PageChange(QObject*) {
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->Status());
    // Generation runs on this thread: draw the progress now, not when it has ended.
    if (L_Status->isVisible())
        L_Status->repaint();
}

void TCF_Preview7::AdrockComboBox1Change(QObject*) {
    const QString item = AdrockComboBox1->currentText();
    const QStringList& items = ZoomItems();
    if (item == items[0]) {
        ppViewer1->SetZoomSetting(ZoomSetting::zsPageWidth);
    } else if (item == items[1]) {
        ppViewer1->SetZoomSetting(ZoomSetting::zsWholePage);
    } else if (item == items[2]) {
        ppViewer1->SetZoomPercentage(100);
    } else {
        QString percent = item;
        percent.chop(1);
        ppViewer1->SetZoomPercentage(percent.toInt());
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::SpeedButton3Click(QObject*) {
    ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject*) {
    ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject*) {
    ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject*) {
    ppViewer1->LastPage();
}

void TCF_Preview7::B_ImprimeClick(QObject*) {
    ppViewer1->Print();
}

void TCF_Preview7::B_SalvaPDFClick(QObject*) {
    const SaveFileNameRoutine& replaced = saveFileNameRoutine();
    QString suggested = ppViewer1->Pages().title();
    if (suggested.isEmpty() && ppViewer1->Report())
        suggested = ppViewer1->Report()->documentTitle();
    suggested += QStringLiteral(".pdf");
    const QString path = replaced ? replaced(this, suggested) : SystemSaveFileName(this, suggested);
    if (!path.isEmpty())
        ppViewer1->SaveAsPdf(path);
}

void TCF_Preview7::B_SairClick(QObject*) {
    close();
}

void TCF_Preview7::Imprime1Click(QObject*) {
    B_Imprime->click();
}

void TCF_Preview7::SalvaPDF1Click(QObject*) {
    B_SalvaPDF->click();
}

void TCF_Preview7::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Sair1Click(QObject*) {
    B_Sair->click();
}

void InstallPreviewWindow() {
    SetPreviewRoutine([](reportengine::Report& report) {
        // Owned by the application (no parent); released once the queued messages are handled,
        // also when Execute fails.
        auto* window = new TCF_Preview7(nullptr);
        CF_Preview7 = window;
        struct Release {
            TCF_Preview7* window;
            ~Release() { window->deleteLater(); }
        } release{window};
        window->Execute(report);
    });
}

namespace {
[[maybe_unused]] const bool previewWindowInstalled = (InstallPreviewWindow(), true);
} // namespace

} // namespace r10::framework
