#pragma once

// Which window system an application object the module (or its host program) makes will use, and
// what it needs from the process's environment; how the module's windows live beside a host's.

class QWidget;

namespace r10::framework {

// Before an application object is made: on a POSIX system without a display (neither DISPLAY
// nor WAYLAND_DISPLAY) and with no platform chosen (QT_QPA_PLATFORM), chooses the offscreen
// platform, so that windows can be made, and driven, without a screen. Windows always has its
// desktop: the windows are real ones there, offscreen only when QT_QPA_PLATFORM asks for it.
// A platform that reads its fonts from a folder reads the module's shipped fonts.
void UseOffscreenPlatformWithoutDisplay();

// Before an application object is made: when the session names no runtime directory
// (XDG_RUNTIME_DIR, which a desktop login sets and a batch or service run lacks), names a private
// one, so the toolkit neither falls back with a warning on every run nor uses a folder others
// can reach. The directory is the user's `runtime-USER` in the temporary folder, made with mode
// 0700 when missing; when that name is taken by something that is not the user's own private
// directory, a fresh private directory is made instead. Nothing changes on other systems.
void ProvideRuntimeDirectory();

// Marks `window` as one of the module's own, whose closing never ends the host's event loop. A
// Qt host quits when its last visible top-level window closes (lastWindowClosed); a host with
// no window of its own on screen, or a module window without a visible owner, would otherwise
// quit as soon as the user closes a module window, while another may still be open.
void KeepHostRunningOnClose(QWidget& window);

} // namespace r10::framework
