#include "framework/FlatButton.h"

namespace r10::framework {

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace r10::framework
