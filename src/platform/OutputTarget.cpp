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
// Each input is kept with its name: a file's identity is only its own while it exists, and a
// file made after an input was deleted (or replaced) may be given the same identity.
struct ProtectedInputs {
    struct Input {
        FileIdentity identity;
        std::array<char16_t, 1024> name{}; // UTF-16, zero-terminated; empty when too long
    };
    std::mutex mutex;
    std::array<Input, 64> files{};
    std::size_t count = 0;
    std::size_t next = 0;

    // True when a protected input that still exists under its name is the file `identity`.
    bool contains(const FileIdentity& identity) const {
        for (std::size_t i = 0; i < count; ++i) {
            const Input& input = files[i];
            if (!(input.identity == identity))
                continue;
            if (input.name[0] == 0)
                return true; // a name too long to keep: taken as still there
            const QString name = QString::fromUtf16(input.name.data());
            if (native::fileStatus(name).identity == identity)
                return true;
        }
        return false;
    }

    void add(const FileIdentity& identity, const QString& path) {
        Input& input = files[next];
        input.identity = identity;
        input.name.fill(0);
        if (path.size() < qsizetype(input.name.size()))
            std::copy(path.utf16(), path.utf16() + path.size(), input.name.begin());
        next = (next + 1) % files.size();
        count = std::min(count + 1, files.size());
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
    registry.add(identity, native::resolvedPath(path));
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
