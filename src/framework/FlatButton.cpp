/*
 * Sets up flat, focus-free toolbar buttons and colours the text of enabled widgets.
 */
#include "framework/FlatButton.h"

namespace r10::framework {

void setEnabledTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        // Buttons take their text colour from ButtonText and labels from WindowText, so setting
        // both serves either.
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    widget.setPalette(palette);
}

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace r10::framework
