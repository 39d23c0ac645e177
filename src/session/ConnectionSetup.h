#pragma once

// Storing the host's connection values into the main connection and opening it: the one road
// by which the library's DBSyncXE and the command line connect.

#include "session/ConnectionText.h"

#include <QString>

namespace r10::session {

class DataModule;

// Closes the main connection, stores the values (an empty "DEFAULT COMPANY" removes the
// parameter), opens it and so runs the session set-up. Throws whatever the logon or the set-up
// throws; the values stay stored either way.
void connectWith(DataModule& library, const ConnectionValues& values);

// Reads a connection file: the connection text, one "NAME=value" per line, in the system's ANSI
// code page (Windows-1252), or in UTF-8 when the file starts with its byte-order mark. The file
// is an input from then on (see platform::protectFromOutput). Throws std::runtime_error naming
// the file when it cannot be read.
ConnectionValues readConnectionFile(const QString& path);

} // namespace r10::session
