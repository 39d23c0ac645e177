#pragma once

// A date box with masked typing ("dd/mm/yyyy", day and month first as the plant writes dates)
// and a drop-down calendar in Brazilian Portuguese. It may be empty: Date() is then null, as it
// is while the text is no valid date. Leaving the box with a text that is no date fails with a
// message naming the text, and the box keeps the text and takes the focus back, so the user can
// mend it; an empty box is fine, and `exited` is emitted when the box is left with a valid or
// empty text.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace r10::framework {

class DateEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date typed, or a null date when the box is empty or holds no valid date.
    QDate Date() const;
    // Shows `date`; a null date empties the box.
    void setDate(QDate date);
    // The text the box shows for its date: "dd/mm/yyyy", or "" when it holds none.
    QString dateText() const;
    // True when nothing has been typed.
    bool isEmpty() const;
    // Fails with the message of a text that is no date, as leaving the box does; an empty box
    // and a valid date pass.
    void checkDate() const;

    // Opens the drop-down calendar on the box's date (today's when it has none).
    void dropDown();
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* calendar_;
};

} // namespace r10::framework
