#pragma once

// Toolbar icons the module draws itself, so that they look alike on every platform and style.

#include <QIcon>

#include <functional>

class QPainter;

namespace r10::framework {

// An icon drawn by `draw` on a 16 by 16 square, at 16, 24 and 32 pixels; `draw` gets a painter
// already scaled to the square, on a transparent pixmap.
QIcon drawnIcon(const std::function<void(QPainter& painter)>& draw);

} // namespace r10::framework
