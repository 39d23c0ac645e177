#include "library/ErrorBoundary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace r10::library {
namespace {
// A plain buffer rather than a std::string: a thread_local with a destructor would pin the
// library in memory after the host unloads it. Longer messages are cut at a character
// boundary.
constexpr size_t kLastErrorCapacity = 8192;
thread_local char lastErrorText[kLastErrorCapacity];

void store(const std::string& message) noexcept {
    size_t length = std::min(message.size(), kLastErrorCapacity - 1);
    // Do not cut a UTF-8 sequence in two.
    while (length > 0 && length < message.size() &&
           (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(lastErrorText, message.data(), length);
    lastErrorText[length] = '\0';
}
} // namespace

void recordFailure(const char* exportName, const std::string& message) noexcept {
    store(message);
    std::fprintf(stderr, "r10ph: %s failed: %s\n", exportName, message.c_str());
    std::fflush(stderr);
}

void clearLastError() noexcept {
    lastErrorText[0] = '\0';
}

const char* lastError() noexcept {
    return lastErrorText;
}

} // namespace r10::library
