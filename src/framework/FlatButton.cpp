#include "framework/FlatButton.h"

#include "framework/ErrorDisplay.h"

namespace r10::framework {

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QAbstractButton::clicked, this, &FlatButton::runClickHandler);
}

void FlatButton::runClickHandler() {
    // A copy: the handler may replace the button's handler while it runs.
    const NotifyEvent handler = onClick_;
    if (handler)
        RunEventHandler(window(), [&] { handler(this); });
}

} // namespace r10::framework
