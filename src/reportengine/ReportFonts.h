#pragma once

// The fonts the report prints with, shipped with the module: the Liberation Sans family (the
// metric twin of Arial) in the folder "fonts" beside the module's library or program. A system
// that has neither Arial nor Liberation Sans (a Windows workstation stripped of Arial, wine, a
// minimal Linux) gets them registered with the application, so a report measures and prints
// the same on every system instead of falling back to whatever font is there.

#include <QString>

namespace r10::reportengine {

// Where the shipped fonts are looked for: R10_FONT_DIR when set (test trees, special installs),
// else the folder "fonts" beside the file that holds the module's code.
QString shippedFontFolder();

// Before the application object is made: where a platform reads its fonts from a folder rather
// than from the system (the offscreen platform on Windows), that folder is the shipped one,
// unless QT_QPA_FONTDIR already names one. Without it such a platform has no font at all and
// says so on every run.
void useShippedFontFolderForQt();

// Once per process, with a QGuiApplication in place (a call before one exists does nothing):
// when the font database has neither "Arial" nor "Liberation Sans", registers every TrueType
// file of shippedFontFolder().
void registerShippedFontsIfMissing();

} // namespace r10::reportengine
