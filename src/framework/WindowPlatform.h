#pragma once

// Which window system an application object the module (or its host program) makes will use.

namespace r10::framework {

// Before an application object is made: on a POSIX system without a display (neither DISPLAY
// nor WAYLAND_DISPLAY) and with no platform chosen (QT_QPA_PLATFORM), chooses the offscreen
// platform, so that windows can be made, and driven, without a screen. Windows always has its
// desktop: the windows are real ones there, offscreen only when QT_QPA_PLATFORM asks for it.
void UseOffscreenPlatformWithoutDisplay();

} // namespace r10::framework
