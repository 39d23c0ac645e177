#pragma once

// A flat toolbar button that never takes the keyboard focus. A '&' in the caption marks its Alt
// accelerator. A command button takes its caption, hint and handler from the QAction it shows
// (setDefaultAction), so the menu entry and the shortcut of that command run the same handler.

#include <QToolButton>

namespace r10::framework {

class FlatButton : public QToolButton {
    Q_OBJECT

public:
    explicit FlatButton(QWidget* parent = nullptr);
};

} // namespace r10::framework
