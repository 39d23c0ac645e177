#include "platform/SocketWait.h"

#include <poll.h>

#include <cerrno>

namespace r10::platform {

SocketReady waitForInput(std::intptr_t socket, int milliseconds) {
    pollfd watched{static_cast<int>(socket), POLLIN, 0};
    const int ready = poll(&watched, 1, milliseconds);
    if (ready > 0)
        return SocketReady::Readable;
    if (ready == 0)
        return SocketReady::TimedOut;
    // A signal cut the wait short: the caller looks again and works out what is left of its time.
    return errno == EINTR ? SocketReady::Readable : SocketReady::Failed;
}

} // namespace r10::platform
