#pragma once

// Key presses seen as typed characters, the unit in which the module's key handlers reason
// (a key-press handler receives the character a key types, which it may change or swallow).

#include <QChar>
#include <QKeyEvent>

#include <optional>

namespace r10::framework {

inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kEnter = 13;
inline constexpr char16_t kEscape = 27;

// The character `event` types: its printable text, Backspace (8), Enter (13, also with Shift),
// Esc (27), and Ctrl+A..Ctrl+Z as the control codes 1..26 (Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24).
// Keys that type nothing give none: arrows, function keys, Tab (the window's focus key),
// Alt and Meta combinations (accelerators).
std::optional<QChar> TypedCharacter(const QKeyEvent& event);

// A key press that types `character`, for handing on a character that a handler replaced.
QKeyEvent KeyEventForCharacter(QChar character, Qt::KeyboardModifiers modifiers);

} // namespace r10::framework
