#include "platform/OutputTarget.h"

#include "platform/FileName.h"
#include "platform/FileWriteError.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace r10::platform {
namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

struct ProtectedInputs {
    std::mutex mutex;
    std::vector<FileIdentity> files;
};

ProtectedInputs& inputs() {
    // Never destroyed: outputs may still be checked while the process exits.
    static auto* registry = new ProtectedInputs;
    return *registry;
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
    if (std::find(registry.files.begin(), registry.files.end(), identity) == registry.files.end())
        registry.files.push_back(identity);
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
    if (std::find(registry.files.begin(), registry.files.end(), identity) != registry.files.end())
        throw FileWriteError("refusing to write " + shown(path) +
                             ": it is a file this program reads (the database or its connection "
                             "file)");
}

} // namespace r10::platform
