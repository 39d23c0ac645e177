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

class LineListEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LineListEdit(QWidget* parent = nullptr);

    // The lines as typed (a final empty line after a line break is not a line).
    QStringList lines() const;
    // Appends `line` as the new last line.
    void addLine(const QString& line);

    void setOnExit(NotifyEvent handler) { onExit_ = std::move(handler); }
    void setOnKeyDown(KeyEvent handler) { onKeyDown_ = std::move(handler); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NotifyEvent onExit_;
    KeyEvent onKeyDown_;
};

} // namespace r10::framework
