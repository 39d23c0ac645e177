#include "framework/WindowPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace r10::framework {

void UseOffscreenPlatformWithoutDisplay() {
#ifndef Q_OS_WIN
    const bool hasDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!hasDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

} // namespace r10::framework
