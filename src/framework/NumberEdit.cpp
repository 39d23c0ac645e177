#include "framework/NumberEdit.h"

#include "framework/ErrorDisplay.h"
#include "framework/KeyCharacter.h"
#include "framework/NumberFormat.h"
#include "session/FormatSettings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace r10::framework {

namespace {

// Blank the line edit keeps between its contents rectangle and the text, on each side.
constexpr int kHorizontalMargin = 2;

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
class TNumEdit::WidthLimit : public QValidator {
public:
    explicit WidthLimit(TNumEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override {
        const int available = edit_->ContentsRect().width() - 2 * kHorizontalMargin;
        if (available <= 0 || edit_->TextWidthUsed(input) <= available)
            return Acceptable;
        return Invalid;
    }

private:
    TNumEdit* edit_;
};

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new WidthLimit(this));
}

TNumEdit::~TNumEdit() = default;

Qt::Alignment TNumEdit::Alignment() const {
    return alignment() & Qt::AlignHorizontal_Mask;
}

void TNumEdit::SetAlignment(Qt::Alignment alignment) {
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == Alignment())
        return;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    SelectAllIfFocused();
}

void TNumEdit::SetDecimals(std::uint8_t decimals) {
    const long double value = Value();
    FDecimals = decimals;
    setText(FixedText(value));
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetShowSeparator(bool show) {
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

long double TNumEdit::Value() const {
    // A box that was given a name and no text yet shows its name, as a freshly placed edit
    // box does; that is no number.
    const QString current = text();
    if (current == objectName())
        return 0;
    return TextToValue(current);
}

void TNumEdit::SetValue(long double value) {
    setText(FixedText(value));
    SelectAllIfFocused();
    update();
}

QString TNumEdit::DisplayText() const {
    const session::FormatSettings& settings = session::formatSettings();
    const long double value = Value();
    if (FShowSeparator)
        return FormatGrouped(value, FDecimals, settings.decimalSeparator,
                             settings.thousandSeparator);
    return FormatFixed(value, FDecimals, settings.decimalSeparator);
}

long double TNumEdit::TextToValue(const QString& text) const {
    return ParseTypedNumber(text, decimalSeparator());
}

QString TNumEdit::FixedText(long double value) const {
    return FormatFixed(value, FDecimals, decimalSeparator());
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (!RunKeyDownHandler(this, FOnKeyDown, event))
        return;
    const std::optional<QChar> typed = TypedCharacter(*event);
    if (!typed || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    HandleCharacter(event, *typed);
}

void TNumEdit::HandleCharacter(QKeyEvent* event, QChar original) {
    QChar key = original;
    const bool ok = RunEventHandler(this, [&] {
        if (FOnKeyPress) {
            const KeyPressEvent handler = FOnKeyPress;
            handler(this, key);
        }
        if (!key.isNull())
            FilterKey(key);
        if (key == u'-')
            ToggleSign(key);
        if (!key.isNull() && key == decimalSeparator())
            HandleSeparatorKey(key);
        if (!key.isNull())
            LimitDecimals(key);
    });
    event->accept();
    if (!ok || key.isNull())
        return;
    if (key == original) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replacement = KeyEventForCharacter(key, Qt::NoModifier);
    QLineEdit::keyPressEvent(&replacement);
}

void TNumEdit::FilterKey(QChar& Key) {
    const QChar separator = decimalSeparator();
    if (Key == u',' || Key == u'.')
        Key = separator;
    const char16_t code = Key.unicode();
    bool refused = !(isDigit(Key) || Key == u',' || Key == u'-' || Key == u'.' ||
                     code == kBackspace || code == kCopy || code == kPaste || code == kCut);
    // Nothing may be typed in front of the minus sign.
    if (!refused && Key != u'-' && Value() < 0 && CaretPosition() == 0 && !hasSelectedText())
        refused = true;
    if (!refused && Key == separator && FDecimals == 0)
        refused = true;
    if (refused) {
        Beep();
        Key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar& Key) {
    // With all of the text selected (an empty text included) the minus replaces it.
    if (AllSelected())
        return;
    const int caret = CaretPosition();
    const QString before = text();
    const long double value = Value();
    QString after = before;
    if (value > 0)
        after.prepend(u'-');
    else if (value < 0)
        after.remove(0, 1);
    if (after != before)
        setText(after);
    // Keep the caret next to the same digit.
    setCursorPosition(std::max(0, caret + static_cast<int>(after.size() - before.size())));
    Key = QChar();
}

void TNumEdit::HandleSeparatorKey(QChar& Key) {
    if (AllSelected())
        return;
    const QString current = text();
    const qsizetype existing = current.indexOf(decimalSeparator());
    if (existing >= 0) {
        setCursorPosition(static_cast<int>(existing) + 1);
        Key = QChar();
        return;
    }
    // The separator goes in at the caret; digits beyond the decimal places it leaves are cut.
    const int caret = CaretPosition();
    if (caret + FDecimals < current.size()) {
        setText(current.left(caret + FDecimals));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitDecimals(QChar& Key) {
    if (Key.unicode() == kBackspace || hasSelectedText())
        return;
    const QString current = text();
    const qsizetype separatorAt = current.indexOf(decimalSeparator());
    if (separatorAt < 0)
        return;
    const qsizetype position = separatorAt + 1; // 1-based, as the caret counts characters
    const int caret = CaretPosition();
    if (caret < position || current.size() - position < FDecimals)
        return;
    if (caret < current.size()) {
        // Inside a full decimal part the typed digit takes the place of the last one.
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
        return;
    }
    Beep();
    Key = QChar();
}

bool TNumEdit::ValueInRange() const {
    if (FMinValue == 0 && FMaxValue == 0)
        return true;
    const long double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool newEntry = !reclaiming_ && reason != Qt::PopupFocusReason &&
                          !(reason == Qt::ActiveWindowFocusReason && entered_);
    if (!newEntry) {
        QLineEdit::focusInEvent(event);
        if (reclaiming_)
            selectAll();
        return;
    }
    setText(FixedText(Value()));
    QLineEdit::focusInEvent(event);
    entered_ = true;
    focusedByMouse_ = reason == Qt::MouseFocusReason;
    if (FOnEnter) {
        const NotifyEvent handler = FOnEnter;
        RunEventHandler(this, [&] { handler(this); });
    }
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (!entered_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (ValueInRange()) {
        entered_ = false;
        update();
        QLineEdit::focusOutEvent(event);
        if (FOnExit) {
            const NotifyEvent handler = FOnExit;
            RunEventHandler(this, [&] { handler(this); });
        }
        return;
    }
    if (FOnOutOfRange) {
        const NotifyEvent handler = FOnOutOfRange;
        RunEventHandler(this, [&] { handler(this); });
    } else {
        Beep();
    }
    selectAll();
    reclaiming_ = true;
    setFocus(Qt::OtherFocusReason);
    reclaiming_ = false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects the whole number instead of placing the caret.
    if (focusedByMouse_ && event->button() == Qt::LeftButton)
        selectAll();
    focusedByMouse_ = false;
}

QRect TNumEdit::ContentsRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

int TNumEdit::TextWidthUsed(const QString& text) const {
    // The edit lays a line out one pixel wider than the text's advance.
    return qRound(QFontMetricsF(font()).horizontalAdvance(text)) + 1;
}

QPoint TNumEdit::GetTextMargins(const QRect& contents) const {
    const int top = (contents.height() - fontMetrics().height() + 1) / 2;
    return {kHorizontalMargin, top};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect contents = ContentsRect();
    painter.setClipRect(contents);
    const QString shown = DisplayText();
    const QPoint margins = GetTextMargins(contents);
    const int available = contents.width() - 2 * margins.x();
    const int used = TextWidthUsed(shown);
    int x = contents.x() + margins.x();
    if (Alignment() & Qt::AlignRight)
        x -= used - available + 1;
    else if (Alignment() & Qt::AlignHCenter)
        x -= (used - available) / 2;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(x, contents.y() + margins.y() + fontMetrics().ascent()), shown);
}

void TNumEdit::Beep() {
    emit beeped();
    QApplication::beep();
}

int TNumEdit::CaretPosition() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::AllSelected() const {
    return selectionLength() == text().size();
}

void TNumEdit::SelectAllIfFocused() {
    if (hasFocus())
        selectAll();
}

} // namespace r10::framework
