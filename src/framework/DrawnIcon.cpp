/*
 * Runs one drawing routine per icon size, scaling the painter by 1, 1.5 and 2.
 */
#include "framework/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace r10::framework {

QIcon drawnIcon(const std::function<void(QPainter& painter)>& draw) {
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Painting must have ended before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace r10::framework
