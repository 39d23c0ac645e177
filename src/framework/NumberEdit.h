#pragma once

// A single-line edit box for one decimal number, the page box of the preview window.
//
// The text is the state: Value() is computed from it on every read. Typing is filtered so the
// text stays a number in the module's regional separators (session::formatSettings()): only digits,
// the separators and '-' are accepted, '-' toggles the sign, the decimal separator jumps to or
// places the one separator, and at most Decimals() digits follow it. Pasted text is not
// filtered; reading the value skips stray characters. Entering the box rewrites the text in
// fixed format and selects it all (also on the click that gives it the focus); leaving it checks
// the range; without the focus the box shows the value with thousands separators.
//
// Refused keys sound the system beep (and emit beeped()). The box takes no more text than fits
// its width. Slots connected to its signals run inside the box's event handling: connect them as
// event handlers (ErrorDisplay.h: asEventHandler), so their failures reach the error display.

#include <QLineEdit>

#include <cstdint>

namespace r10::framework {

class NumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberEdit(QWidget* parent = nullptr);
    ~NumberEdit() override;

    // Horizontal placement of the text: Qt::AlignLeft, Qt::AlignRight (default) or
    // Qt::AlignHCenter.
    Qt::Alignment Alignment() const;
    void setTextAlignment(Qt::Alignment alignment);

    // Decimal places (default 2). Setting it rewrites the text from the current value.
    std::uint8_t Decimals() const { return decimals_; }
    void setDecimals(std::uint8_t decimals);

    // Whether the unfocused display groups thousands (default true).
    bool showsSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);

    // Range checked on leaving. Both 0 (the default) means no range; otherwise
    // minimum <= value <= maximum must hold, a single nonzero bound included.
    long double minimum() const { return minimum_; }
    void setMinimum(long double value) { minimum_ = value; }
    long double maximum() const { return maximum_; }
    void setMaximum(long double value) { maximum_ = value; }

    // The number the text holds; 0 for an empty text or one equal to the box's object name.
    // Setting it writes the fixed format and does not check the range.
    long double Value() const;
    void setValue(long double value);

    // The text the box draws when it does not have the focus.
    QString unfocusedText() const;

signals:
    // A key or a value was refused (the system beep sounded).
    void beeped();
    // The focus entered the box (a new entry, not its return from a pop-up or another window).
    void entered();
    // The focus left the box with a value in range.
    void exited();
    // The focus tried to leave the box with a value out of range; when nothing is connected the
    // box beeps instead. Either way the box keeps the focus with its text selected.
    void outOfRange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class WidthLimit;

    long double textToValue(const QString& text) const;
    QString fixedText(long double value) const;

    // The key steps, in the order a typed character goes through them.
    void filterKey(QChar& Key);
    void toggleSign(QChar& Key);
    void handleSeparatorKey(QChar& Key);
    void limitDecimals(QChar& Key);

    bool valueInRange() const;
    // Offset of the text origin from the edit's contents rectangle: the left margin the edit
    // keeps and the top at which it centres a line, so the unfocused display does not shift.
    QPoint textOrigin(const QRect& contents) const;
    // Where the edit lays out its text, and the width a text takes there; the box accepts no
    // text wider than that room, for it does not scroll.
    QRect textLayoutRect() const;
    int textWidthUsed(const QString& text) const;

    void handleCharacter(QKeyEvent* event, QChar original);
    void Beep();
    int caretPosition() const;
    bool allSelected() const;
    void selectAllIfFocused();

    std::uint8_t decimals_ = 2;
    long double minimum_ = 0;
    long double maximum_ = 0;
    bool showSeparator_ = true;

    // The window's focus is in this box as far as its enter and exit handling go: set on
    // entering, cleared on leaving. Focus lost to another window or a pop-up menu leaves it set,
    // so getting the focus back from there is no new entry.
    bool entered_ = false;
    // The focus is being put back after an out-of-range value: no new entry.
    bool reclaiming_ = false;
    // The focus arrived by a mouse press that has not been handled yet.
    bool focusedByMouse_ = false;
};

} // namespace r10::framework
