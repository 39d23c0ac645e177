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

bool isEnterKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

framework::FlatButton* toolButton(QWidget* parent, const QString& name, const QString& caption,
                                  QStyle::StandardPixmap icon) {
    auto* button = new framework::FlatButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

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
    ToolBar1 = new QWidget(&dialog);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAutoFillBackground(true);
    QPalette white = ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(white);
    ToolBar1->setFixedHeight(kToolBarHeight);
    auto* toolBarLayout = new QHBoxLayout(ToolBar1);
    toolBarLayout->setContentsMargins(4, 2, 4, 2);
    toolBarLayout->setSpacing(2);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                      QStyle::SP_DialogOkButton);
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                           QStyle::SP_DialogCancelButton);
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QStringLiteral("Divisor"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            QStyle::SP_FileDialogContentsView);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    toolBarLayout->addWidget(B_OK);
    toolBarLayout->addWidget(B_Cancela);
    toolBarLayout->addWidget(divider);
    toolBarLayout->addWidget(B_Localiza);
    toolBarLayout->addStretch();

    Panel1 = new QFrame(&dialog);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    panelLayout_ = new QGridLayout(Panel1);
    panelLayout_->setContentsMargins(6, 4, 6, 4);
    panelLayout_->setHorizontalSpacing(4);
    panelLayout_->setVerticalSpacing(2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(kColumnListWidth);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(kOperatorListWidth);
    ComboBox2->addItems(searchOperators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // No length limit of its own: whatever the user pastes is searched for as it is.
    Word_Search->setMaxLength(std::numeric_limits<int>::max());

    auto* caseModes = new QWidget(Panel1);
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
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);

    panelLayout_->addWidget(ComboBox1, 0, 0);
    panelLayout_->addWidget(ComboBox2, 0, 1);
    panelLayout_->addWidget(Word_Search, 0, 2);
    panelLayout_->addWidget(caseModes, 0, 3, 2, 1, Qt::AlignTop);
    panelLayout_->setColumnStretch(2, 1);

    // The window's menu, also the grid's; its shortcuts work anywhere in the window.
    dialog.setContextMenuPolicy(Qt::ActionsContextMenu);
    Localizar1 = menuEntry(&dialog, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                           {QKeySequence(Qt::Key_F3)});
    auto* separator = new QAction(&dialog);
    separator->setSeparator(true);
    dialog.addAction(separator);
    OK1 = menuEntry(&dialog, QStringLiteral("OK1"), QStringLiteral("OK"),
                    {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = menuEntry(&dialog, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                         {QKeySequence(Qt::Key_Escape)});

    // The search box's own menu. Enter in the box searches instead of closing the window: the
    // box claims the key before the window's shortcut sees it (eventFilter).
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);
    Localizar2 = menuEntry(Word_Search, QStringLiteral("Localizar2"), QStringLiteral("Localizar"),
                           {QKeySequence(Qt::Key_Return)});
    Localizar2->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->installEventFilter(this);

    B_OK->SetOnClick([this](QObject*) { emit okRequested(); });
    B_Cancela->SetOnClick([this](QObject*) { emit cancelRequested(); });
    B_Localiza->SetOnClick([this](QObject*) { emit searchRequested(); });
    connect(OK1, &QAction::triggered, this, &SearchControls::okRequested);
    connect(Cancela1, &QAction::triggered, this, &SearchControls::cancelRequested);
    connect(Localizar1, &QAction::triggered, this, &SearchControls::searchRequested);
    connect(Localizar2, &QAction::triggered, this, &SearchControls::searchFromBoxRequested);
    connect(Word_Search, &QLineEdit::textChanged, B_Localiza,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
}

bool SearchControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search) {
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
    if (RadioMinuscula->isChecked())
        return CaseMode::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

SearchCondition SearchControls::condition() const {
    return searchCondition(ComboBox1->currentText(), caseMode(), ComboBox2->currentText(),
                           Word_Search->text());
}

void SearchControls::setSearchOffered(bool offered) {
    Panel1->setVisible(offered);
    B_Localiza->setVisible(offered);
    Localizar1->setEnabled(offered);
}

void SearchControls::acceptSoon() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (dialog_.isVisible())
                dialog_.accept();
        },
        Qt::QueuedConnection);
}

} // namespace r10::lookup
