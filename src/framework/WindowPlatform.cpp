#include "framework/WindowPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace r10::framework {

void UseOffscreenPlatformWithoutDisplay() {
    const bool hasDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!hasDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace r10::framework
