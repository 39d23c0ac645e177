#pragma once

// Which window system an application object the module (or its host program) makes will use.

namespace r10::framework {

// Before an application object is made: chooses the offscreen platform when the session has no
// display (neither DISPLAY nor WAYLAND_DISPLAY) and no platform was chosen (QT_QPA_PLATFORM),
// so that windows can be made, and driven, without a screen.
void UseOffscreenPlatformWithoutDisplay();

} // namespace r10::framework
