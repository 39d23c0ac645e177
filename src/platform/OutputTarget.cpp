#include "platform/OutputTarget.h"

#include "platform/FileName.h"
#include "platform/FileWriteError.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace r10::platform {
namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// A fixed table rather than a container on the heap: nothing to free when a host unloads the
// module, and nothing destroyed under a check made while the process exits. A process reads a
// handful of inputs; past the table's size the oldest entries make room.
struct ProtectedInputs {
    std::mutex mutex;
    std::array<FileIdentity, 64> files{};
    std::size_t count = 0;
    std::size_t next = 0;

    bool contains(const FileIdentity& identity) const {
        return std::find(files.begin(), files.begin() + count, identity) != files.begin() + count;
    }
};

ProtectedInputs& inputs() {
    static ProtectedInputs registry;
    return registry;
}

std::string shown(const QString& path) {
    return encodeFileName(path).toStdString();
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace

void protectFromOutput(const QString& path) {
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    ProtectedInputs& registry = inputs();
    const std::lock_guard lock(registry.mutex);
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (registry.contains(identity))
        return;
    registry.files[registry.next] = identity;
    registry.next = (registry.next + 1) % registry.files.size();
    registry.count = std::min(registry.count + 1, registry.files.size());
}

void checkOutputTarget(const QString& path) {
    if (path.isEmpty())
        throw FileWriteError("no output file was named");
    struct stat info {};
    // stat follows links: what counts is the file a link leads to.
    if (::stat(encodeFileName(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw FileWriteError("cannot write " + shown(path) + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        throw FileWriteError("refusing to write " + shown(path) + ": it is " +
                             kindOf(info.st_mode) + ", not a regular file");
    ProtectedInputs& registry = inputs();
    const std::lock_guard lock(registry.mutex);
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (registry.contains(identity))
        throw FileWriteError("refusing to write " + shown(path) +
                             ": it is a file this program reads (the database or its connection "
                             "file)");
}

} // namespace r10::platform
