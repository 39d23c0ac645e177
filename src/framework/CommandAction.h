#pragma once

// One command of a window as a QAction: the menu entry, the shortcut and the toolbar button that
// shows it (FlatButton::setDefaultAction) all trigger this one action.

#include <QKeySequence>
#include <QString>

class QAction;
class QObject;
class QWidget;

namespace r10::framework {

struct CommandCaptions {
    QString menu;   // the menu entry's text
    QString button; // the button's caption; a '&' marks its Alt accelerator
    QString hint;   // the button's tool tip
};

// Makes the action `name` owned by `owner`. The button caption is the action's icon text, given
// as it is so that its '&' stays an accelerator (Qt would strip it from a derived icon text).
QAction* makeCommandAction(QObject* owner, const QString& name, const CommandCaptions& captions,
                           const QKeySequence& shortcut);

// Makes `key` pressed in `control` trigger `command` instead of reaching the control: a key of
// that control alone (F3 in a memo runs its lookup), whichever way the key press arrives.
void triggerOnKeyPress(QWidget& control, QKeyCombination key, QAction& command);

} // namespace r10::framework
