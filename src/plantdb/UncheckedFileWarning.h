#pragma once

// The warning for a plant database file made before files kept page checksums: it still opens,
// but a damaged page inside it can go unnoticed, and a new file made by `r10 demo-db` keeps them.

#include <string>

namespace r10::plantdb {

// Writes the warning for the file at `path` (UTF-8) on stderr, one line, once per file and process
// (a host logs on for every request).
void warnOfUncheckedFile(const std::string& path);

} // namespace r10::plantdb
