// A relay between a client and a PostgreSQL server that breaks the connection on purpose, for
// tests of what the module does when its session is lost or stops answering in the middle of a
// run.
//
// usage: r10_fault_relay --to SOCKET_PATH|HOST:PORT [--cut|--stall] [--at N | --match TEXT]
//                        [--in-reply]
//
// It listens on a free TCP port of 127.0.0.1, prints that port on the first line of stdout when
// it is ready, and forwards every connection to the server. It reads the client's side of the
// wire protocol just far enough to see each statement (a simple Query, or the Parse of an
// extended query) and prints it as "N<TAB>text" (N counted over all connections from 1). At the
// Nth statement, or at the first statement whose text holds TEXT, it:
//   --cut     closes both sides of that connection (the statement never reaches the server);
//   --stall   stops forwarding either way and keeps both sockets open, as a connection whose
//             packets stop arriving;
// with --in-reply, the statement goes to the server and the fault comes in the middle of its
// answer: half of the answer's first piece reaches the client, then the cut or the stall.
// It prints "cut N" or "stall N" when it acts; it acts once, and every later connection is
// forwarded untouched. It ends when its stdin closes (the test that started it went away).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Fault { None, Cut, Stall };

struct Options {
    std::string target;
    Fault fault = Fault::None;
    long at = 0;
    std::string match;
    bool inReply = false;
};

// The protocol's request codes that come before the startup message, without a type byte.
constexpr std::uint32_t kSslRequest = 80877103;
constexpr std::uint32_t kGssEncRequest = 80877104;
constexpr std::uint32_t kCancelRequest = 80877102;

std::uint32_t bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) |
           std::uint32_t(u[3]);
}

struct Link {
    int client = -1;
    int server = -1;
    std::string fromClient; // bytes not yet read as whole messages
    std::string toServer;   // whole messages waiting to be written
    std::string toClient;
    bool startedUp = false; // past the untyped startup messages
    bool armed = false;     // --in-reply: the next answer carries the fault
    bool stalled = false;
    bool closed = false;
};

Options options;
long statements = 0;
bool acted = false;

void closeLink(Link& link) {
    if (link.client >= 0)
        close(link.client);
    if (link.server >= 0)
        close(link.server);
    link.client = link.server = -1;
    link.closed = true;
}

void act(Link& link) {
    acted = true;
    std::printf("%s %ld\n", options.fault == Fault::Cut ? "cut" : "stall", statements);
    std::fflush(stdout);
    if (options.fault == Fault::Cut)
        closeLink(link);
    else
        link.stalled = true;
}

// The statement text of a typed message, if it carries one.
std::optional<std::string> statementText(char type, const std::string& body) {
    if (type == 'Q')
        return std::string(body.c_str());
    if (type == 'P') {
        const std::size_t name = std::strlen(body.c_str());
        if (name + 1 < body.size())
            return std::string(body.c_str() + name + 1);
        return std::string();
    }
    return std::nullopt;
}

// Moves the client's whole messages to the server's queue; returns false once the fault closed
// or stalled the link.
bool readClientMessages(Link& link) {
    std::string& in = link.fromClient;
    std::size_t at = 0;
    while (!link.closed && !link.stalled) {
        if (!link.startedUp) {
            if (in.size() - at < 8)
                break;
            const std::uint32_t length = bigEndian32(in.data() + at);
            if (length < 8 || in.size() - at < length)
                break;
            const std::uint32_t code = bigEndian32(in.data() + at + 4);
            if (code != kSslRequest && code != kGssEncRequest && code != kCancelRequest)
                link.startedUp = true;
            link.toServer.append(in, at, length);
            at += length;
            continue;
        }
        if (in.size() - at < 5)
            break;
        const std::uint32_t length = bigEndian32(in.data() + at + 1);
        if (length < 4 || in.size() - at < 1 + std::size_t(length))
            break;
        const char type = in[at];
        const std::string body = in.substr(at + 5, length - 4);
        if (const std::optional<std::string> text = statementText(type, body)) {
            ++statements;
            std::string line = text->substr(0, 400);
            for (char& c : line)
                if (c == '\n' || c == '\r' || c == '\t')
                    c = ' ';
            std::printf("%ld\t%s\n", statements, line.c_str());
            std::fflush(stdout);
            const bool chosen =
                options.fault != Fault::None && !acted &&
                (options.match.empty() ? statements == options.at
                                       : text->find(options.match) != std::string::npos);
            if (chosen && !options.inReply) {
                act(link);
                break;
            }
            if (chosen)
                link.armed = true;
        }
        link.toServer.append(in, at, 1 + std::size_t(length));
        at += 1 + std::size_t(length);
    }
    in.erase(0, at);
    return !link.closed && !link.stalled;
}

// The server's answer, passed on; when the link is armed, only half of its first piece.
void passAnswer(Link& link, const char* data, std::size_t size) {
    if (!link.armed) {
        link.toClient.append(data, size);
        return;
    }
    link.armed = false;
    link.toClient.append(data, size / 2);
    // What is queued goes out before the fault, so the client holds a partial answer.
    while (!link.toClient.empty()) {
        const ssize_t n = write(link.client, link.toClient.data(), link.toClient.size());
        if (n <= 0)
            break;
        link.toClient.erase(0, std::size_t(n));
    }
    act(link);
}

int connectToServer() {
    if (!options.target.empty() && options.target[0] == '/') {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", options.target.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 &&
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        if (fd >= 0)
            close(fd);
        return -1;
    }
    const std::size_t colon = options.target.rfind(':');
    const std::string host = options.target.substr(0, colon);
    const std::string port = options.target.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

bool parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--to" && hasValue)
            options.target = argv[++i];
        else if (arg == "--cut")
            options.fault = Fault::Cut;
        else if (arg == "--stall")
            options.fault = Fault::Stall;
        else if (arg == "--at" && hasValue)
            options.at = std::atol(argv[++i]);
        else if (arg == "--match" && hasValue)
            options.match = argv[++i];
        else if (arg == "--in-reply")
            options.inReply = true;
        else
            return false;
    }
    const bool chosen = options.at > 0 || !options.match.empty();
    return !options.target.empty() && (options.fault == Fault::None) != chosen;
}

// Writes what is queued for `fd` as far as the socket takes it; false when the peer is gone.
bool flush(int fd, std::string& queue) {
    while (!queue.empty()) {
        const ssize_t n = write(fd, queue.data(), queue.size());
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        queue.erase(0, std::size_t(n));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!parseArguments(argc, argv)) {
        std::fprintf(stderr,
                     "usage: %s --to SOCKET_PATH|HOST:PORT [--cut|--stall] "
                     "[--at N | --match TEXT] [--in-reply]\n",
                     argv[0]);
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("r10_fault_relay: listen");
        return 1;
    }
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::list<Link> links;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        links.remove_if([](const Link& link) { return link.closed; });
        std::vector<pollfd> fds{{0, POLLIN, 0}, {listener, POLLIN, 0}};
        std::vector<Link*> owners{nullptr, nullptr};
        for (Link& link : links) {
            if (link.stalled)
                continue; // its sockets stay open and unread
            fds.push_back({link.client, short(POLLIN | (link.toClient.empty() ? 0 : POLLOUT)), 0});
            fds.push_back({link.server, short(POLLIN | (link.toServer.empty() ? 0 : POLLOUT)), 0});
            owners.push_back(&link);
            owners.push_back(&link);
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("r10_fault_relay: poll");
            return 1;
        }
        if (fds[0].revents) {
            const ssize_t n = read(0, buffer.data(), buffer.size());
            if (n <= 0)
                return 0;
        }
        if (fds[1].revents & POLLIN) {
            const int client = accept(listener, nullptr, nullptr);
            const int server = client >= 0 ? connectToServer() : -1;
            if (server >= 0) {
                fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
                fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
                Link& link = links.emplace_back();
                link.client = client;
                link.server = server;
            } else if (client >= 0) {
                close(client);
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            Link& link = *owners[i];
            if (link.closed || link.stalled || !fds[i].revents)
                continue;
            const bool fromClient = fds[i].fd == link.client;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
                if (n <= 0) {
                    // One side left: pass on what the other still has to say, then close.
                    flush(fromClient ? link.server : link.client,
                          fromClient ? link.toServer : link.toClient);
                    closeLink(link);
                    continue;
                }
                if (fromClient) {
                    link.fromClient.append(buffer.data(), std::size_t(n));
                    if (!readClientMessages(link))
                        continue;
                } else {
                    passAnswer(link, buffer.data(), std::size_t(n));
                    if (link.closed || link.stalled)
                        continue;
                }
            }
            if (!flush(link.client, link.toClient) || !flush(link.server, link.toServer))
                closeLink(link);
        }
    }
}
