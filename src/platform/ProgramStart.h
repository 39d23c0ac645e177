#pragma once

// What a command-line program does first to read its arguments and write its output the same
// way on every system.

#include <QStringList>

namespace r10::platform {

// The arguments after the program's name. POSIX: bytes, decoded by decodeFileName so that file
// names keep their bytes. Windows: the UTF-16 command line, so that no name goes through the
// 8-bit code page.
QStringList programArguments(int argc, char** argv);

// Standard output and error write bytes as given: on Windows their text mode would turn every
// LF into CR LF (a PDF or CSV written to stdout would break).
void useBinaryStandardStreams();

// The program holds passwords (the user's, the role's): a crash writes no core file, and on
// Linux the process is marked not dumpable, so other processes of the user cannot read its
// memory either. Nothing changes on other systems.
void keepSecretsOutOfCoreDumps();

} // namespace r10::platform
