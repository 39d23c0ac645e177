/*
 * A number box whose value lives in its text: while focused it shows plain editable digits, and
 * without focus it paints a formatted version and leaves the text alone. A typed character passes
 * through filterKey(), toggleSign(), handleSeparatorKey() and limitDecimals() in that order, and
 * each may rewrite the text, change the key or clear it to swallow it. Gaining the focus starts an
 * entry, which ends when the focus leaves with a value in range; otherwise the box takes the focus
 * back.
 */
#include "framework/NumberEdit.h"

#include "framework/ErrorDisplay.h"
#include "framework/KeyCharacter.h"
#include "framework/NumberFormat.h"
#include "session/FormatSettings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace r10::framework {

namespace {

// Blank the line edit keeps between its contents rectangle and the text, on each side.
constexpr int kHorizontalMargin = 2;

// The control codes that TypedCharacter() gives for Ctrl+C, Ctrl+V and Ctrl+X.
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QChar decimalSeparator() {
    return session::formatSettings().decimalSeparator;
}

} // namespace

// Refuses an edit that would make the text wider than the box: the box does not scroll.
class NumberEdit::WidthLimit : public QValidator {
public:
    explicit WidthLimit(NumberEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override {
        // A contents rectangle 100 pixels wide leaves 96 for the text. A box with no room at all,
        // as before its first layout, accepts everything.
        const int available = edit_->textLayoutRect().width() - 2 * kHorizontalMargin;
        if (available <= 0 || edit_->textWidthUsed(input) <= available)
            return Acceptable;
        return Invalid;
    }

private:
    NumberEdit* edit_;
};

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new WidthLimit(this));
}

NumberEdit::~NumberEdit() = default;

Qt::Alignment NumberEdit::Alignment() const {
    return alignment() & Qt::AlignHorizontal_Mask;
}

void NumberEdit::setTextAlignment(Qt::Alignment alignment) {
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == Alignment())
        return;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    selectAllIfFocused();
}

void NumberEdit::setDecimals(std::uint8_t decimals) {
    // The value goes through the text, so places cut here are lost: 3,14 set to one place becomes
    // 3,1, and going back to two gives 3,10.
    const long double value = Value();
    decimals_ = decimals;
    setText(fixedText(value));
    selectAllIfFocused();
    update();
}

void NumberEdit::setShowSeparator(bool show) {
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    // A repaint is enough, because the thousand separator appears in unfocusedText() and not in
    // the stored text.
    update();
}

long double NumberEdit::Value() const {
    // A box that was given a name and no text yet shows its name, as a freshly placed edit
    // box does; that is no number.
    const QString current = text();
    if (current == objectName())
        return 0;
    return textToValue(current);
}

void NumberEdit::setValue(long double value) {
    // The text holds decimals_ places, so Value() may give back less precision than was set. The
    // range is not checked here but when the focus leaves.
    setText(fixedText(value));
    selectAllIfFocused();
    update();
}

QString NumberEdit::unfocusedText() const {
    const session::FormatSettings& settings = session::formatSettings();
    const long double value = Value();
    if (showSeparator_)
        return FormatGrouped(value, decimals_, settings.decimalSeparator,
                             settings.thousandSeparator);
    return FormatFixed(value, decimals_, settings.decimalSeparator);
}

long double NumberEdit::textToValue(const QString& text) const {
    return ParseTypedNumber(text, decimalSeparator());
}

QString NumberEdit::fixedText(long double value) const {
    return FormatFixed(value, decimals_, decimalSeparator());
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    const std::optional<QChar> typed = TypedCharacter(*event);
    // Keys that type nothing, such as the arrows, keep the line edit's own behaviour.
    if (!typed || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    handleCharacter(event, *typed);
}

void NumberEdit::handleCharacter(QKeyEvent* event, QChar original) {
    QChar key = original;
    const bool ok = RunEventHandler(this, [&] {
        // Runs first because it turns ',' and '.' into the decimal separator that the later steps
        // compare with. A cleared key skips the steps after it.
        filterKey(key);
        if (key == u'-')
            toggleSign(key);
        if (!key.isNull() && key == decimalSeparator())
            handleSeparatorKey(key);
        if (!key.isNull())
            limitDecimals(key);
    });
    // Accepted even when the key is dropped, so that a swallowed key does not travel on to the
    // parent widget.
    event->accept();
    if (!ok || key.isNull())
        return;
    if (key == original) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A changed key needs an event of its own, since the line edit inserts the event's text: '.'
    // typed where ',' is the separator must arrive as ','.
    QKeyEvent replacement = KeyEventForCharacter(key, Qt::NoModifier);
    QLineEdit::keyPressEvent(&replacement);
}

void NumberEdit::filterKey(QChar& Key) {
    const QChar separator = decimalSeparator();
    if (Key == u',' || Key == u'.')
        Key = separator;
    const char16_t code = Key.unicode();
    // Control codes not listed here, Enter and Esc among them, end in the beep below.
    bool refused = !(isDigit(Key) || Key == u',' || Key == u'-' || Key == u'.' ||
                     code == kBackspace || code == kCopy || code == kPaste || code == kCut);
    // Nothing may be typed in front of the minus sign.
    if (!refused && Key != u'-' && Value() < 0 && caretPosition() == 0 && !hasSelectedText())
        refused = true;
    if (!refused && Key == separator && decimals_ == 0)
        refused = true;
    if (refused) {
        Beep();
        // A null character tells handleCharacter() to drop the key.
        Key = QChar();
    }
}

void NumberEdit::toggleSign(QChar& Key) {
    // With all of the text selected (an empty text included) the minus replaces it.
    if (allSelected())
        return;
    const int caret = caretPosition();
    const QString before = text();
    const long double value = Value();
    QString after = before;
    // Typing '-' in 12,5 with the caret at 2 gives -12,5 and caret 3; typing it again takes both
    // back. A value of zero has no sign to turn, so its text stays as it is.
    if (value > 0)
        after.prepend(u'-');
    else if (value < 0)
        after.remove(0, 1);
    if (after != before)
        setText(after);
    // Keep the caret next to the same digit.
    setCursorPosition(std::max(0, caret + static_cast<int>(after.size() - before.size())));
    // The sign is already in the text, so the key must not type another.
    Key = QChar();
}

void NumberEdit::handleSeparatorKey(QChar& Key) {
    if (allSelected())
        return;
    const QString current = text();
    const qsizetype existing = current.indexOf(decimalSeparator());
    // A number has one separator: typing it again just moves the caret past the one that is there.
    if (existing >= 0) {
        setCursorPosition(static_cast<int>(existing) + 1);
        Key = QChar();
        return;
    }
    // The separator goes in at the caret; digits beyond the decimal places it leaves are cut.
    const int caret = caretPosition();
    // With two decimal places, 12345 and the caret at 1, the text is cut to 123 and the key then
    // makes it 1,23. The caret is set again because setText() moves it to the end.
    if (caret + decimals_ < current.size()) {
        setText(current.left(caret + decimals_));
        setCursorPosition(caret);
    }
}

void NumberEdit::limitDecimals(QChar& Key) {
    if (Key.unicode() == kBackspace || hasSelectedText())
        return;
    const QString current = text();
    const qsizetype separatorAt = current.indexOf(decimalSeparator());
    if (separatorAt < 0)
        return;
    const qsizetype position = separatorAt + 1; // 1-based, as the caret counts characters
    const int caret = caretPosition();
    // A caret before the separator edits the whole part, which has no limit here, and a decimal
    // part that is not full has room for the digit.
    if (caret < position || current.size() - position < decimals_)
        return;
    // In 12,34 with the caret at 3, the 4 is dropped and a typed 9 gives 12,93. With the caret at
    // the end there is nothing to push out, so the key is refused.
    if (caret < current.size()) {
        // Inside a full decimal part the typed digit takes the place of the last one.
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
        return;
    }
    Beep();
    Key = QChar();
}

bool NumberEdit::valueInRange() const {
    // Both bounds at zero mean that no range is set; otherwise the bounds themselves are allowed.
    if (minimum_ == 0 && maximum_ == 0)
        return true;
    const long double value = Value();
    return minimum_ <= value && value <= maximum_;
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Taking the focus back, a closing pop-up and a window that becomes active again during an
    // entry all continue the old entry, so entered() is not emitted again.
    const bool newEntry = !reclaiming_ && reason != Qt::PopupFocusReason &&
                          !(reason == Qt::ActiveWindowFocusReason && entered_);
    if (!newEntry) {
        QLineEdit::focusInEvent(event);
        if (reclaiming_)
            selectAll();
        return;
    }
    // Rewrites the text in fixed form before editing starts, which also replaces a shown object
    // name with zero.
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(event);
    entered_ = true;
    focusedByMouse_ = reason == Qt::MouseFocusReason;
    emit entered();
    // Comes last, since a slot of entered() may have set a new text.
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (!entered_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (valueInRange()) {
        // The entry is closed before exited() is emitted, so a slot that moves the focus again
        // finds it finished.
        entered_ = false;
        update();
        QLineEdit::focusOutEvent(event);
        emit exited();
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&NumberEdit::outOfRange)))
        emit outOfRange();
    else
        Beep();
    selectAll();
    // The flag makes the focusInEvent() that setFocus() causes count as part of the same entry,
    // which stays open until the value is in range.
    reclaiming_ = true;
    setFocus(Qt::OtherFocusReason);
    reclaiming_ = false;
}

void NumberEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects the whole number instead of placing the caret.
    if (focusedByMouse_ && event->button() == Qt::LeftButton)
        selectAll();
    // Cleared after one press, so the next click places the caret as usual.
    focusedByMouse_ = false;
}

QRect NumberEdit::textLayoutRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

int NumberEdit::textWidthUsed(const QString& text) const {
    // The edit lays a line out one pixel wider than the text's advance.
    return qRound(QFontMetricsF(font()).horizontalAdvance(text)) + 1;
}

QPoint NumberEdit::textOrigin(const QRect& contents) const {
    // The added 1 rounds an odd remainder up: a height of 20 and a font height of 15 give 3.
    const int top = (contents.height() - fontMetrics().height() + 1) / 2;
    return {kHorizontalMargin, top};
}

void NumberEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect contents = textLayoutRect();
    painter.setClipRect(contents);
    const QString shown = unfocusedText();
    const QPoint margins = textOrigin(contents);
    const int available = contents.width() - 2 * margins.x();
    const int used = textWidthUsed(shown);
    // With 96 pixels available and 41 used, right alignment moves x by 54 and centring by 27. A
    // right-aligned text wider than the box starts left of it, so the clip hides its leading
    // characters.
    int x = contents.x() + margins.x();
    if (Alignment() & Qt::AlignRight)
        x -= used - available + 1;
    else if (Alignment() & Qt::AlignHCenter)
        x -= (used - available) / 2;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    // drawText() at a point expects the baseline, hence the ascent added to the top of the line.
    painter.drawText(QPoint(x, contents.y() + margins.y() + fontMetrics().ascent()), shown);
}

void NumberEdit::Beep() {
    emit beeped();
    QApplication::beep();
}

int NumberEdit::caretPosition() const {
    // Typing replaces the selection, so its start is where the new character goes, whichever way
    // it was selected.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool NumberEdit::allSelected() const {
    // Also true for an empty text, where both lengths are 0.
    return selectionLength() == text().size();
}

void NumberEdit::selectAllIfFocused() {
    // After the text is rewritten during an entry, the selection lets the next digit replace all
    // of it.
    if (hasFocus())
        selectAll();
}

} // namespace r10::framework
