#pragma once

// A flat toolbar button that never takes the keyboard focus, with its click handler kept as a
// bound method (onClick) that windows may capture and replace. A '&' in the caption marks its
// Alt accelerator. Clicks run the handler through the window's error display.

#include "framework/NotifyEvent.h"

#include <QToolButton>

namespace r10::framework {

class FlatButton : public QToolButton {
    Q_OBJECT

public:
    explicit FlatButton(QWidget* parent = nullptr);

    const NotifyEvent& onClick() const { return onClick_; }
    void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }

private:
    void runClickHandler();

    NotifyEvent onClick_;
};

} // namespace r10::framework
