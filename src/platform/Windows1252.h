#pragma once

// Windows-1252, the 8-bit code page in which the plant's hosts write connection texts.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

namespace r10::platform {

// Decodes bytes up to the first NUL. The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same value, as the system's conversion does.
QString decodeWindows1252(std::string_view bytes);

// Encodes `text`; nothing when a character has no byte in the code page (or is NUL).
std::optional<QByteArray> encodeWindows1252(const QString& text);

} // namespace r10::platform
