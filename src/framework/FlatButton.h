#pragma once

// A flat toolbar button that never takes the keyboard focus. A '&' in the caption marks its Alt
// accelerator. A command button takes its caption, hint and handler from the QAction it shows
// (setDefaultAction), so the menu entry and the shortcut of that command run the same handler.

#include <QColor>
#include <QToolButton>

namespace r10::framework {

// The navy of the command captions and group titles of the module's windows.
inline const QColor kCaptionNavy{0x00, 0x00, 0x80};

// Writes `widget`'s text (a button's caption, a label) in `colour` while it is enabled. Disabled,
// it keeps the style's greyed text, so a command that cannot run looks it.
void setEnabledTextColour(QWidget& widget, const QColor& colour);

class FlatButton : public QToolButton {
    Q_OBJECT

public:
    explicit FlatButton(QWidget* parent = nullptr);
};

} // namespace r10::framework
