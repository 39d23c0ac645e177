#pragma once

// File names as the system stores them: bytes. Qt's strings hold UTF-16, and bytes that are no
// UTF-8 would become U+FFFD on the way in and a different name on the way out. Here each such
// byte travels as a lone surrogate U+DC80..U+DCFF (the "surrogate escape" of other runtimes), so
// a name given on the command line reaches the system byte for byte.

#include <QByteArray>
#include <QString>

namespace r10::platform {

// A command-line argument or file name from the system: UTF-8, with every byte that is not part
// of valid UTF-8 kept as an escape.
QString decodeFileName(const QByteArray& bytes);

// The system's bytes for `name`: escapes back to their bytes, everything else as UTF-8.
QByteArray encodeFileName(const QString& name);

} // namespace r10::platform
