#pragma once

// A multi-line edit box holding one value per line, with the exit and key-down events of the
// module's windows. Enter moves to the next field (the window's key handling); Ctrl+Enter starts
// a new line. Handlers run inside the box's event handling: their failures go to the
// application's error display (ErrorDisplay.h), or to the command that moved the focus away.

#include "framework/KeyDownEvent.h"
#include "framework/NotifyEvent.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

namespace r10::framework {

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The lines as typed (a final empty line after a line break is not a line).
    QStringList Lines() const;
    // Appends `line` as the new last line.
    void AddLine(const QString& line);

    void SetOnExit(NotifyEvent handler) { FOnExit = std::move(handler); }
    void SetOnKeyDown(KeyEvent handler) { FOnKeyDown = std::move(handler); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NotifyEvent FOnExit;
    KeyEvent FOnKeyDown;
};

} // namespace r10::framework
