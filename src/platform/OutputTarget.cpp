#include "platform/OutputTarget.h"

#include "platform/FileName.h"
#include "platform/FileWriteError.h"
#include "platform/NativeFile.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

namespace r10::platform {
namespace {

using native::FileIdentity;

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

const char* describe(native::FileKind kind) {
    switch (kind) {
    case native::FileKind::Folder:
        return "a folder";
    case native::FileKind::Device:
        return "a device";
    case native::FileKind::Fifo:
        return "a FIFO";
    case native::FileKind::Socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

} // namespace

void protectFromOutput(const QString& path) {
    const native::FileStatus status = native::fileStatus(path);
    if (status.kind != native::FileKind::Regular)
        return;
    ProtectedInputs& registry = inputs();
    const std::lock_guard lock(registry.mutex);
    const FileIdentity& identity = status.identity;
    if (registry.contains(identity))
        return;
    registry.files[registry.next] = identity;
    registry.next = (registry.next + 1) % registry.files.size();
    registry.count = std::min(registry.count + 1, registry.files.size());
}

void checkOutputTarget(const QString& path) {
    if (path.isEmpty())
        throw FileWriteError("no output file was named");
    // Links are followed: what counts is the file a link leads to.
    const native::FileStatus status = native::fileStatus(path);
    if (!status.error.empty())
        throw FileWriteError("cannot write " + shown(path) + ": " + status.error);
    if (status.kind == native::FileKind::Missing)
        return;
    if (status.kind != native::FileKind::Regular)
        throw FileWriteError("refusing to write " + shown(path) + ": it is " +
                             describe(status.kind) + ", not a regular file");
    ProtectedInputs& registry = inputs();
    const std::lock_guard lock(registry.mutex);
    const FileIdentity& identity = status.identity;
    if (registry.contains(identity))
        throw FileWriteError("refusing to write " + shown(path) +
                             ": it is a file this program reads (the database or its connection "
                             "file)");
}

} // namespace r10::platform
