/*
 * Translates between Qt key events and the single characters they type, in both directions.
 * Modifiers are judged first, then the named keys, and the event's own text comes last.
 */
#include "framework/KeyCharacter.h"

namespace r10::framework {

std::optional<QChar> TypedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const int key = event.key();
    if (modifiers & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(kEnter);
    case Qt::Key_Escape:
        return QChar(kEscape);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    // Control characters and texts of several code units, such as a surrogate pair, count as
    // typing nothing.
    if (text.size() == 1 && text.front().isPrint())
        return text.front();
    return std::nullopt;
}

QKeyEvent KeyEventForCharacter(QChar character, Qt::KeyboardModifiers modifiers) {
    int key = Qt::Key_unknown;
    switch (character.unicode()) {
    case kBackspace:
        key = Qt::Key_Backspace;
        break;
    case kEnter:
        key = Qt::Key_Return;
        break;
    case kEscape:
        key = Qt::Key_Escape;
        break;
    default:
        // Qt's key codes for printable ASCII are the upper-case character codes, so 'a' becomes
        // 0x41, Qt::Key_A. Other characters keep Key_unknown and travel in the event's text alone.
        if (character.unicode() >= 0x20 && character.unicode() < 0x7f)
            key = character.toUpper().unicode();
        break;
    }
    return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(character));
}

} // namespace r10::framework
