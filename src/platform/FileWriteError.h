#pragma once

#include <stdexcept>

namespace r10::platform {

// A file could not be written or was refused as an output; what() names the file and says why,
// in a sentence fit for a user. The earlier file of that name is untouched.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace r10::platform
