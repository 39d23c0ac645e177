/*
 * Builds window commands as QAction objects and ties a single key of one control to such a
 * command, through an event filter that consumes the matching key press before the control sees
 * it.
 */
#include "framework/CommandAction.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace r10::framework {

namespace {

class KeyPressTrigger : public QObject {
public:
    // The control is the filter's parent and so deletes it. The action is only watched through a
    // QPointer: once it is destroyed, the key goes to the control again.
    KeyPressTrigger(QWidget& control, QKeyCombination key, QAction& command)
        : QObject(&control), key_(key), command_(&command) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->keyCombination() != key_ || !command_)
            return QObject::eventFilter(watched, event);
        // A disabled action ignores trigger(), but the key is still swallowed.
        command_->trigger();
        return true;
    }

private:
    QKeyCombination key_;
    QPointer<QAction> command_;
};

} // namespace

QAction* makeCommandAction(QObject* owner, const QString& name, const CommandCaptions& captions,
                           const QKeySequence& shortcut) {
    auto* action = new QAction(captions.menu, owner);
    action->setObjectName(name);
    action->setIconText(captions.button);
    action->setToolTip(captions.hint);
    action->setShortcut(shortcut);
    // The buttons' images belong to the toolbar; the menus show text only.
    action->setIconVisibleInMenu(false);
    return action;
}

void triggerOnKeyPress(QWidget& control, QKeyCombination key, QAction& command) {
    control.installEventFilter(new KeyPressTrigger(control, key, command));
}

} // namespace r10::framework
