#pragma once

// The key-down event of the module's edit controls: the handler sees the Qt key code before the
// control does and may swallow the key by setting it to 0.

#include <QtCore/qnamespace.h>

#include <functional>

class QKeyEvent;
class QObject;
class QWidget;

namespace r10::framework {

using KeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// Runs `handler` (if any) for `event` as `control`'s key-down handler, through the error
// display. Returns true when the key goes on to the control: no handler, or one that neither
// failed nor swallowed it. Otherwise the event is accepted and consumed.
bool RunKeyDownHandler(QWidget* control, const KeyEvent& handler, QKeyEvent* event);

} // namespace r10::framework
