/*
 * Treats the plain text of an edit box as a list of lines, reading and appending through the whole
 * text, and reports when the user really leaves the box. With wrapping off, each line of the text
 * is one line on screen.
 */
#include "framework/LineListEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>

namespace r10::framework {

LineListEdit::LineListEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
}

QStringList LineListEdit::lines() const {
    const QString text = toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // "a\n" splits into "a" and "", and the last one is dropped; "a\n\n" still keeps one empty
    // line after "a".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void LineListEdit::addLine(const QString& line) {
    QString text = toPlainText();
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    // setPlainText() replaces the whole document, so the cursor, the selection and the undo
    // history are reset.
    setPlainText(text + line);
}

void LineListEdit::selectLine(int index) {
    // Each line break starts a new text block, so block numbers are line indexes from 0.
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void LineListEdit::focusOutEvent(QFocusEvent* event) {
    // The base class finishes its own focus handling before the slots of exited() run.
    QPlainTextEdit::focusOutEvent(event);
    // A pop-up or another application taking the focus is no exit from the box.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    emit exited();
}

void LineListEdit::keyPressEvent(QKeyEvent* event) {
    // Enter moves to the next field in the module's windows; Ctrl+Enter starts a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace r10::framework
