/*
 * Provides a fixed-size dialog with a white tool bar strip along its top and its own handling of
 * typed characters. The constructor builds the strip and installs an application-wide event
 * filter; finishConstruction then runs prepareWindow once, at the latest when the window is first
 * shown. A character typed into a control passes through eventFilter to windowKeyPress, which may
 * let it through, swallow it or replace it before the control sees it. Two separate helpers set
 * the provider flags of a data set's fields.
 */
#include "framework/BaseWindow.h"

#include "framework/ErrorDisplay.h"
#include "framework/KeyCharacter.h"
#include "framework/WindowPlatform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTableView>

namespace r10::framework {

namespace {

constexpr int kClientWidth = 615;
constexpr int kClientHeight = 335;
constexpr int kToolBarPanelHeight = 37;
constexpr int kTopMarginHeight = 5;
constexpr int kToolBarHeight = 30;
constexpr int kBevelHeight = 3;
constexpr int kToolBarItemHeight = 26;

// A plain child widget shows its parent's background; auto-fill is what makes the palette's Window
// colour appear.
void paintWhite(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

// With a null parent the widget has no owner until addToolBarItem hands it to the layout, which
// reparents it to the tool bar.
QWidget* namedWidget(QWidget* parent, const QString& name) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// A bevel drawn as a single lowered line along its bottom edge: shadow above, light below.
class BottomLineBevel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, height() - 2, width() - 1, height() - 2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

} // namespace

BaseWindow::BaseWindow(QWidget* parent) : QDialog(parent) {
    // The windows are laid out for the classic 8-point dialog font; where it is missing, a
    // sans serif of Arial's widths keeps the captions inside the room they were given.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    KeepHostRunningOnClose(*this);
    setFixedSize(kClientWidth, kClientHeight);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    // Eight points at 96 dpi are 8 * 96 / 72 = 10.67, so 11 pixels. A size in pixels keeps the
    // text in step with the fixed pixel layout on screens of other densities.
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::WindowText, Qt::black);
    setPalette(windowPalette);

    toolBarPanel = namedWidget(this, QStringLiteral("Panel_ToolBar"));
    paintWhite(toolBarPanel);
    toolBarTopPanel = namedWidget(toolBarPanel, QStringLiteral("Panel_TopToolBar"));
    paintWhite(toolBarTopPanel);
    toolBar = namedWidget(toolBarPanel, QStringLiteral("ToolBar1"));
    paintWhite(toolBar);
    toolBarLayout_ = new QHBoxLayout(toolBar);
    toolBarLayout_->setContentsMargins(0, 0, 0, 0);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->addStretch();
    toolBarEdge = addToolBarSeparator(QStringLiteral("Template_Separator1"), 4);
    separatorPanel = namedWidget(nullptr, QStringLiteral("Panel_Separator_1"));
    separatorPanel->setFixedSize(1, kToolBarItemHeight);
    paintWhite(separatorPanel);
    addToolBarItem(separatorPanel);
    bevelPanel = new BottomLineBevel(toolBarPanel);
    bevelPanel->setObjectName(QStringLiteral("Bevel_Panel"));
    // Qt holds back resize events while a window is hidden, so the strip gets its first layout
    // directly.
    layOutToolBarStrip();

    // Key preview: the window sees the key presses of its controls before they do.
    qApp->installEventFilter(this);
}

BaseWindow::~BaseWindow() = default;

void BaseWindow::finishConstruction() {
    // The flag is set before prepareWindow runs, so a nested call, such as one from showing the
    // window in there, returns at once.
    if (created_)
        return;
    created_ = true;
    prepareWindow();
}

void BaseWindow::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void BaseWindow::addToolBarItem(QWidget* item) {
    // The last layout entry is the stretch added by the constructor; inserting before it keeps the
    // items packed to the left in the order they were added. With two items the count is 3 and the
    // new one goes to index 2.
    toolBarLayout_->insertWidget(toolBarLayout_->count() - 1, item);
}

QWidget* BaseWindow::addToolBarSeparator(const QString& name, int width) {
    QWidget* separator = namedWidget(nullptr, name);
    separator->setFixedSize(width, kToolBarItemHeight);
    addToolBarItem(separator);
    return separator;
}

void BaseWindow::layOutToolBarStrip() {
    const int w = width();
    toolBarPanel->setGeometry(0, 0, w, kToolBarPanelHeight);
    toolBarTopPanel->setGeometry(0, 0, w, kTopMarginHeight);
    toolBar->setGeometry(0, kTopMarginHeight, w, kToolBarHeight);
    bevelPanel->setGeometry(0, kToolBarPanelHeight - kBevelHeight, w, kBevelHeight);
    // The tool bar covers rows 5 to 34 and the bevel rows 34 to 36, so they share row 34; raising
    // the bevel keeps it on top there.
    bevelPanel->raise();
}

void BaseWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOutToolBarStrip();
}

void BaseWindow::centreOnScreen() {
    // Set even when no screen is found, and also by a call made before the first show, which
    // showEvent then does not repeat.
    centred_ = true;
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole window, title bar and borders included, is centred; move() places the frame.
    const QSize frame = frameGeometry().size();
    // A 615 by 335 frame on a 1920 by 1080 screen at the origin goes to (959 - 307, 539 - 167) =
    // (652, 372).
    move(screen->geometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void BaseWindow::showEvent(QShowEvent* event) {
    // Preparation comes first because it may change the size that centring relies on. Later shows,
    // and those caused by the window system such as restoring a minimised window, leave the
    // position alone.
    finishConstruction();
    if (!centred_ && !event->spontaneous())
        centreOnScreen();
    QDialog::showEvent(event);
}

void BaseWindow::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc are no dialog keys here: no default button, no closing on Esc.
    QWidget::keyPressEvent(event);
}

bool BaseWindow::eventFilter(QObject* watched, QEvent* event) {
    // The replacement press sent below passes through this same filter; the flag keeps it from
    // reaching windowKeyPress a second time.
    if (event->type() != QEvent::KeyPress || redelivering_)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Being installed on the application, the filter also sees the events of other windows;
    // returning false lets them pass untouched.
    if (!widget || widget->window() != this)
        return false;
    // A key press travels up the parents when a control ignores it; only its first delivery,
    // to the focused control, is a new character.
    QWidget* focused = QApplication::focusWidget();
    if (widget != (focused ? focused : this))
        return false;
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    const std::optional<QChar> typed = TypedCharacter(*keyEvent);
    if (!typed)
        return false;

    QChar key = *typed;
    // The handler may destroy the control; the QPointer then turns null and nothing is sent to it.
    QPointer<QWidget> receiver = widget;
    const bool ok = RunEventHandler(this, [&] { windowKeyPress(this, key); });
    // A handler that failed or cleared the key swallows the press: returning true stops its
    // delivery.
    if (!ok || key.isNull())
        return true;
    if (key == *typed)
        return false;
    // If the handler changes ',' to '.', for example, the control gets a new press for '.' and the
    // original is dropped.
    if (receiver) {
        QKeyEvent replacement = KeyEventForCharacter(key, Qt::NoModifier);
        redelivering_ = true;
        QCoreApplication::sendEvent(receiver, &replacement);
        redelivering_ = false;
    }
    return true;
}

void BaseWindow::windowKeyPress(QObject*, QChar& Key) {
    if (Key != QChar(kEnter))
        return;
    auto* grid = qobject_cast<QTableView*>(focusWidget());
    if (!grid) {
        // Clearing the key makes eventFilter swallow Enter, so the control that had the focus does
        // not act on it too.
        Key = QChar();
        focusNextPrevChild(true);
        return;
    }
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    if (columns == 0 || model->rowCount(root) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    // Enter moves one cell to the right and wraps within the same row: of four columns, 1 leads to
    // 2 and 3 back to 0. Key is left unchanged, so the press still reaches the grid.
    grid->setCurrentIndex(model->index(row, column < columns - 1 ? column + 1 : 0, root));
}

void BaseWindow::setFieldFlags(ProviderFlagFields& DataSet, const QStringList& Field,
                               ProviderFlagSet Flags) {
    for (const QString& name : Field) {
        const int index = DataSet.FieldIndex(name);
        // The given flags are passed as they stand, not combined with those the field had.
        DataSet.SetProviderFlags(index, Flags);
        DataSet.SetRequired(index, false);
    }
}

void BaseWindow::setKeyFields(ProviderFlagFields& DataSet, const QStringList& Keys) {
    // With no keys the loop would take pfInWhere from every field, leaving none to find a row by.
    if (Keys.isEmpty())
        return;
    for (int index = 0; index < DataSet.FieldCount(); ++index) {
        // Names must match in letter case. For fields A, B and C with key A, A gets exactly the
        // three flags, while B and C lose pfInWhere and keep their others.
        if (Keys.contains(DataSet.FieldName(index), Qt::CaseSensitive))
            DataSet.SetProviderFlags(index, pfInUpdate | pfInWhere | pfInKey);
        else
            DataSet.SetProviderFlags(index,
                                     DataSet.ProviderFlags(index) & ~ProviderFlagSet(pfInWhere));
    }
}

} // namespace r10::framework
