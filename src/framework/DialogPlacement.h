#pragma once

// Where a dialog opens: over the window that opened it. Qt centres a dialog over its parent, but
// the module's shared dialogs belong to its hidden main window, which would put them at the
// screen's top-left corner.

class QWidget;

namespace r10::framework {

// Moves `dialog` (a top-level window about to be shown) so that it is centred over the window of
// `opener`, kept inside the available area of that window's screen.
void centreOver(QWidget& dialog, const QWidget& opener);

} // namespace r10::framework
