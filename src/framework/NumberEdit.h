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
// its width. Handlers set through the On... setters run inside the box's event handling:
// failures they raise go to the application's error display (ErrorDisplay.h).

#include "framework/KeyDownEvent.h"
#include "framework/NotifyEvent.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>

namespace r10::framework {

class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    // `Key` is the typed character; a handler may change it or set it to the null character.
    using KeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    // `Key` is the Qt key code; setting it to 0 swallows the key press.
    using KeyEvent = framework::KeyEvent;

    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    // Horizontal placement of the text: Qt::AlignLeft, Qt::AlignRight (default) or
    // Qt::AlignHCenter.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);

    // Decimal places (default 2). Setting it rewrites the text from the current value.
    std::uint8_t Decimals() const { return FDecimals; }
    void SetDecimals(std::uint8_t decimals);

    // Whether the unfocused display groups thousands (default true).
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    // Range checked on leaving. Both 0 (the default) means no range; otherwise
    // MinValue <= value <= MaxValue must hold, a single nonzero bound included.
    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double value) { FMinValue = value; }
    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double value) { FMaxValue = value; }

    // The number the text holds; 0 for an empty text or one equal to the box's object name.
    // Setting it writes the fixed format and does not check the range.
    long double Value() const;
    void SetValue(long double value);

    // Called with the box as Sender when leaving it with a value out of range; without a
    // handler the box beeps. Either way the box keeps the focus with its text selected.
    void SetOnOutOfRange(NotifyEvent handler) { FOnOutOfRange = std::move(handler); }
    void SetOnEnter(NotifyEvent handler) { FOnEnter = std::move(handler); }
    // Not raised when the value is out of range (the focus does not leave).
    void SetOnExit(NotifyEvent handler) { FOnExit = std::move(handler); }
    // Raised first for every key press, before any character handling.
    void SetOnKeyDown(KeyEvent handler) { FOnKeyDown = std::move(handler); }
    // Raised for every typed character before the box's own key filter.
    void SetOnKeyPress(KeyPressEvent handler) { FOnKeyPress = std::move(handler); }

    // The text the box draws when it does not have the focus.
    QString DisplayText() const;

signals:
    // A key or a value was refused (the system beep sounded).
    void beeped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class WidthLimit;

    long double TextToValue(const QString& text) const;
    QString FixedText(long double value) const;

    // The key steps, in the order a typed character goes through them.
    void FilterKey(QChar& Key);
    void ToggleSign(QChar& Key);
    void HandleSeparatorKey(QChar& Key);
    void LimitDecimals(QChar& Key);

    bool ValueInRange() const;
    // Offset of the text origin from the edit's contents rectangle: the left margin the edit
    // keeps and the top at which it centres a line, so the unfocused display does not shift.
    QPoint GetTextMargins(const QRect& contents) const;
    // Where the edit lays out its text, and the width a text takes there; the box accepts no
    // text wider than that room, for it does not scroll.
    QRect ContentsRect() const;
    int TextWidthUsed(const QString& text) const;

    void HandleCharacter(QKeyEvent* event, QChar original);
    void Beep();
    int CaretPosition() const;
    bool AllSelected() const;
    void SelectAllIfFocused();

    std::uint8_t FDecimals = 2;
    long double FMinValue = 0;
    long double FMaxValue = 0;
    bool FShowSeparator = true;
    NotifyEvent FOnOutOfRange;
    NotifyEvent FOnEnter;
    NotifyEvent FOnExit;
    KeyEvent FOnKeyDown;
    KeyPressEvent FOnKeyPress;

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
