#include "framework/KeyDownEvent.h"

#include "framework/ErrorDisplay.h"

#include <QKeyEvent>
#include <QWidget>

namespace r10::framework {

bool RunKeyDownHandler(QWidget* control, const KeyEvent& handler, QKeyEvent* event) {
    if (!handler)
        return true;
    int key = event->key();
    // A copy: the handler may replace the control's handler while it runs.
    const KeyEvent call = handler;
    const bool ok = RunEventHandler(control, [&] { call(control, key, event->modifiers()); });
    if (ok && key != 0)
        return true;
    event->accept();
    return false;
}

} // namespace r10::framework
