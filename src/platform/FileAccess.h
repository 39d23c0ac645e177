#pragma once

// Who may read a file the module writes.

namespace r10::platform {

enum class FileAccess {
    Default,   // as the file had before, or what a new file in its folder gets by default
    OwnerOnly, // read and write for the owner only, from the first byte on
};

} // namespace r10::platform
