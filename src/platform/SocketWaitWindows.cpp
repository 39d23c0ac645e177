/*
 * Waits on one socket with WSAPoll: a positive result means input, a hangup or a socket error, and
 * zero that time ran out.
 */
#include "platform/SocketWait.h"

#include <winsock2.h>

namespace r10::platform {

SocketReady waitForInput(std::intptr_t socket, int milliseconds) {
    WSAPOLLFD watched{};
    watched.fd = static_cast<SOCKET>(socket);
    watched.events = POLLRDNORM;
    const int ready = WSAPoll(&watched, 1, milliseconds);
    if (ready > 0)
        return SocketReady::Readable;
    return ready == 0 ? SocketReady::TimedOut : SocketReady::Failed;
}

} // namespace r10::platform
