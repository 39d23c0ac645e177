/*
 * Builds the search toolbar, panel and menus inside a dialog and funnels clicks, shortcuts and
 * Enter in the search box into signals of this object. The constructor creates and wires
 * everything, so the widgets can be used as soon as it returns. Nothing the user picks is stored
 * apart from the widgets: condition() reads column, operator, case mode and text afresh at each
 * call and passes them to searchCondition(). The dialog itself is touched again only by
 * acceptSoon(), which closes it from the event loop.
 */
#include "lookup/SearchControls.h"

#include "framework/FlatButton.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace r10::lookup {

namespace {

constexpr int kToolBarHeight = 34;
constexpr int kColumnListWidth = 140;
constexpr int kOperatorListWidth = 90;

// Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out before
// the test. Shift+Enter or Ctrl+Enter still fails it and is handled as an ordinary key.
bool isEnterKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The button belongs to `parent`, but the caller must still put it in a layout. An & in the
// caption makes the next letter its Alt shortcut.
framework::FlatButton* toolButton(QWidget* parent, const QString& name, const QString& caption,
                                  QStyle::StandardPixmap icon) {
    auto* button = new framework::FlatButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// Adding the action to `owner` does two jobs: it makes the shortcuts active and, under
// ActionsContextMenu, lists the action in that widget's context menu. The order of the calls is
// therefore the order of the menu.
QAction* menuEntry(QWidget* owner, const QString& name, const QString& caption,
                   const QList<QKeySequence>& keys) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    action->setShortcuts(keys);
    owner->addAction(action);
    return action;
}

} // namespace

SearchControls::SearchControls(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    toolBar = new QWidget(&dialog);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // A plain child widget doesn't paint its own background, so without this the white palette set
    // below would not show.
    toolBar->setAutoFillBackground(true);
    QPalette white = toolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolBar->setPalette(white);
    toolBar->setFixedHeight(kToolBarHeight);
    auto* toolBarLayout = new QHBoxLayout(toolBar);
    toolBarLayout->setContentsMargins(4, 2, 4, 2);
    toolBarLayout->setSpacing(2);
    okButton = toolButton(toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                          QStyle::SP_DialogOkButton);
    cancelButton = toolButton(toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                              QStyle::SP_DialogCancelButton);
    auto* divider = new QFrame(toolBar);
    divider->setObjectName(QStringLiteral("Divisor"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    searchButton = toolButton(toolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                              QStyle::SP_FileDialogContentsView);
    searchButton->setToolTip(QStringLiteral("Localiza um registro"));
    // The box starts empty and textChanged fires only on a change, so the initial disabled state
    // has to be set by hand.
    searchButton->setEnabled(false);
    toolBarLayout->addWidget(okButton);
    toolBarLayout->addWidget(cancelButton);
    toolBarLayout->addWidget(divider);
    toolBarLayout->addWidget(searchButton);
    toolBarLayout->addStretch();

    searchPanel = new QFrame(&dialog);
    searchPanel->setObjectName(QStringLiteral("Panel1"));
    searchPanel->setFrameShape(QFrame::StyledPanel);
    panelLayout_ = new QGridLayout(searchPanel);
    panelLayout_->setContentsMargins(6, 4, 6, 4);
    panelLayout_->setHorizontalSpacing(4);
    panelLayout_->setVerticalSpacing(2);
    columnBox = new QComboBox(searchPanel);
    columnBox->setObjectName(QStringLiteral("ComboBox1"));
    columnBox->setFixedWidth(kColumnListWidth);
    operatorBox = new QComboBox(searchPanel);
    operatorBox->setObjectName(QStringLiteral("ComboBox2"));
    operatorBox->setFixedWidth(kOperatorListWidth);
    // Filling an empty list makes its first entry current, so "Iniciado" is chosen from the start.
    // columnBox gets no entries here, and its currentText() stays empty until it is filled.
    operatorBox->addItems(searchOperators());
    searchBox = new QLineEdit(searchPanel);
    searchBox->setObjectName(QStringLiteral("Word_Search"));
    // No length limit of its own: whatever the user pastes is searched for as it is.
    searchBox->setMaxLength(std::numeric_limits<int>::max());

    // The radio buttons exclude one another because they share this parent; giving one a different
    // parent would let two be checked at once.
    auto* caseModes = new QWidget(searchPanel);
    auto* caseLayout = new QVBoxLayout(caseModes);
    caseLayout->setContentsMargins(0, 0, 0, 0);
    caseLayout->setSpacing(0);
    QFont small = caseModes->font();
    small.setBold(true);
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const auto radio = [&](const QString& name, const QString& caption) {
        auto* button = new QRadioButton(caption, caseModes);
        button->setObjectName(name);
        button->setFont(small);
        caseLayout->addWidget(button);
        return button;
    };
    upperCaseRadio = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    lowerCaseRadio = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    exactCaseRadio = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    // With one button checked from the start, and exclusive buttons not being uncheckable by a
    // click, caseMode() has a choice to read.
    upperCaseRadio->setChecked(true);

    panelLayout_->addWidget(columnBox, 0, 0);
    panelLayout_->addWidget(operatorBox, 0, 1);
    panelLayout_->addWidget(searchBox, 0, 2);
    // Spanning two rows keeps the stacked radio buttons from stretching row 0, which would push a
    // row added under the lists far down.
    panelLayout_->addWidget(caseModes, 0, 3, 2, 1, Qt::AlignTop);
    panelLayout_->setColumnStretch(2, 1);

    // The window's menu, also the grid's; its shortcuts work anywhere in the window.
    dialog.setContextMenuPolicy(Qt::ActionsContextMenu);
    searchAction = menuEntry(&dialog, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                             {QKeySequence(Qt::Key_F3)});
    auto* separator = new QAction(&dialog);
    separator->setSeparator(true);
    dialog.addAction(separator);
    // Return and the keypad's Enter are different keys to Qt, so both are listed.
    okAction = menuEntry(&dialog, QStringLiteral("OK1"), QStringLiteral("OK"),
                         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    cancelAction = menuEntry(&dialog, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                             {QKeySequence(Qt::Key_Escape)});

    // The search box's own menu. Enter in the box searches instead of closing the window: the
    // box claims the key before the window's shortcut sees it (eventFilter).
    searchBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    searchBoxAction = menuEntry(searchBox, QStringLiteral("Localizar2"),
                                QStringLiteral("Localizar"), {QKeySequence(Qt::Key_Return)});
    // With the default window-wide context this Return would compete with okAction's throughout
    // the window, and Qt triggers neither of two ambiguous shortcuts.
    searchBoxAction->setShortcutContext(Qt::WidgetShortcut);
    searchBox->installEventFilter(this);

    connect(okButton, &QAbstractButton::clicked, this, &SearchControls::okRequested);
    connect(cancelButton, &QAbstractButton::clicked, this, &SearchControls::cancelRequested);
    connect(searchButton, &QAbstractButton::clicked, this, &SearchControls::searchRequested);
    connect(okAction, &QAction::triggered, this, &SearchControls::okRequested);
    connect(cancelAction, &QAction::triggered, this, &SearchControls::cancelRequested);
    connect(searchAction, &QAction::triggered, this, &SearchControls::searchRequested);
    connect(searchBoxAction, &QAction::triggered, this, &SearchControls::searchFromBoxRequested);
    // The test is for an empty text, not a blank one: a single space already enables the button.
    connect(searchBox, &QLineEdit::textChanged, searchButton,
            [this](const QString& text) { searchButton->setEnabled(!text.isEmpty()); });
}

// One press of Enter passes here twice. Qt first sends ShortcutOverride; accepting it stops the
// shortcut lookup, so okAction doesn't fire and the key comes back as a KeyPress. That second
// event emits the signal and is swallowed, so it can't travel on to the dialog, which would treat
// Enter as its default button.
bool SearchControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchBox) {
        if (event->type() == QEvent::ShortcutOverride &&
            isEnterKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && isEnterKey(*static_cast<QKeyEvent*>(event))) {
            emit searchFromBoxRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

CaseMode SearchControls::caseMode() const {
    if (lowerCaseRadio->isChecked())
        return CaseMode::Minusculas;
    if (exactCaseRadio->isChecked())
        return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

// An operator list with no selection yields an empty text, which is no entry of searchOperators();
// hence the exception the header mentions.
SearchCondition SearchControls::condition() const {
    return searchCondition(columnBox->currentText(), caseMode(), operatorBox->currentText(),
                           searchBox->text());
}

// Hiding widgets doesn't silence an action, so F3 is switched off separately; its menu entry stays
// visible but greyed.
void SearchControls::setSearchOffered(bool offered) {
    searchPanel->setVisible(offered);
    searchButton->setVisible(offered);
    searchAction->setEnabled(offered);
}

void SearchControls::acceptSoon() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The dialog may have been closed between the request and this call, or two requests
            // may be queued; a dialog already hidden is left with the result it has.
            if (dialog_.isVisible())
                dialog_.accept();
        },
        Qt::QueuedConnection);
}

} // namespace r10::lookup
