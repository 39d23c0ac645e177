#pragma once

// Waiting on a network socket that a client library owns (the PostgreSQL client's), for at most
// a given time: the system's own call is in SocketWaitPosix.cpp or SocketWaitWindows.cpp, one of
// which is built.

#include <cstdint>

namespace r10::platform {

enum class SocketReady { Readable, TimedOut, Failed };

// Waits until `socket` has something to read (or has been closed by the other side), for at most
// `milliseconds`.
SocketReady waitForInput(std::intptr_t socket, int milliseconds);

} // namespace r10::platform
