#include "framework/DateEdit.h"

#include "framework/ErrorDisplay.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QTimer>

#include <stdexcept>

namespace r10::framework {

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    // '9' admits a blank, so the box can be empty or partly typed.
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction* dropDown =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("DropDown"));
    dropDown->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(dropDown, &QAction::triggered, this, &DateEdit::dropDown);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("Calendar"));
    // Month and day names as the plant's users read them, whatever the workstation's language.
    calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    calendar_->hide();
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) {
        calendar_->hide();
        setDate(date);
        setFocus(Qt::PopupFocusReason);
    });
    connect(calendar_, &QCalendarWidget::clicked, calendar_, &QCalendarWidget::activated);
}

QDate DateEdit::Date() const {
    return QDate::fromString(text(), kFormat);
}

void DateEdit::setDate(QDate date) {
    if (date.isValid())
        setText(date.toString(kFormat));
    else
        clear();
}

QString DateEdit::dateText() const {
    const QDate date = Date();
    return date.isValid() ? date.toString(kFormat) : QString();
}

bool DateEdit::isEmpty() const {
    QString digits = text();
    digits.remove(u'/');
    return digits.trimmed().isEmpty();
}

void DateEdit::checkDate() const {
    if (!isEmpty() && !Date().isValid())
        throw std::runtime_error(
            QStringLiteral("'%1' não é uma data válida").arg(text()).toStdString());
}

void DateEdit::dropDown() {
    const QDate date = Date();
    calendar_->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        dropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    if (RunEventHandler(this, [this] { checkDate(); })) {
        emit exited();
        return;
    }
    // The focus comes back once the move away has finished (a focus change must not be turned
    // round from inside its own focus-out), so a later command checks the box again.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

} // namespace r10::framework
