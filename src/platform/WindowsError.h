#pragma once

// The text of a Windows error code (GetLastError), for messages. Built on Windows only.

#include <string>

namespace r10::platform {

std::string windowsErrorText(unsigned long code);

} // namespace r10::platform
