/*
 * Centres a dialog over another window and then shifts it as needed to fit that window's screen.
 */
#include "framework/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace r10::framework {

void centreOver(QWidget& dialog, const QWidget& opener) {
    const QWidget* window = opener.window();
    const QRect over = window->frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    QPoint topLeft = over.center() - QPoint(size.width() / 2, size.height() / 2);
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // right() is the last column inside, hence the + 1: with columns 0 to 1919, a dialog 800
        // wide stops at x = 1120. If it is wider than the area, the outer max keeps its left edge
        // visible.
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    dialog.move(topLeft);
}

} // namespace r10::framework
