#pragma once

// The connection text the host hands to the module: one "NAME=value" per line, in the
// system's ANSI code page (Windows-1252 for the plants' Portuguese systems).

#include <QString>

#include <string_view>

namespace r10::session {

struct ConnectionValues {
    QString serverName;     // trimmed of blanks and control characters
    QString userName;       // trimmed
    QString password;       // trimmed
    QString defaultCompany; // as it stands in the text
};

// Decodes Windows-1252 text (bytes up to the first NUL) into the module's string form.
QString decodeAnsi(std::string_view bytes);

// Reads the four values. lines break at CR, LF or CR LF; a line's name is everything before its
// first '=', its value everything after; names match without regard to case; the first line
// with a name wins; a missing name yields an empty value; lines without '=' are ignored.
ConnectionValues parseConnectionText(const QString& text);

// Removes leading and trailing blanks and control characters (every character up to U+0020).
QString trimControl(const QString& text);

} // namespace r10::session
