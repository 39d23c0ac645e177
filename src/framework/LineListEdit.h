#pragma once

// A multi-line edit box holding one value per line. Enter moves to the next field (the window's
// key handling); Ctrl+Enter starts a new line. `exited` is emitted when the focus leaves the box
// for another control of the module (not for a pop-up or another application); slots connected
// to it run as event handlers (ErrorDisplay.h: asEventHandler), so their failures reach the
// command that moved the focus away, or else the error display.

#include <QPlainTextEdit>
#include <QStringList>

namespace r10::framework {

class LineListEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LineListEdit(QWidget* parent = nullptr);

    // The lines as typed (a final empty line after a line break is not a line).
    QStringList lines() const;
    // Appends `line` as the new last line.
    void addLine(const QString& line);
    // Selects the line at `index` (as lines() counts them), the cursor at its end; nothing
    // happens for an index the box does not have.
    void selectLine(int index);

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace r10::framework
