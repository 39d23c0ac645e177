/*
 * Carries out file creation, access, flushing and replacement with POSIX calls, and turns errno
 * into the returned text. Names go through encodeFileName on the way to the system, so a name that
 * is not UTF-8 still reaches its file. A safe write creates a new file, sets its access through
 * the open descriptor, syncs and closes it, then renames it over the target. The termination part
 * keeps one process-wide cleanup function, which the signal handler runs before the process ends.
 */
#include "platform/NativeFile.h"

#include "platform/FileName.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace r10::platform::native {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// Only an upper bound when given to open: the process's umask takes bits away, so 0666 under umask
// 022 gives 0644.
constexpr mode_t kEveryone = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

Error lastError() {
    return std::strerror(errno);
}

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// The folder whose entry a rename changes: "a.txt" gives ".", "/a.txt" gives "/", and "/srv/a.txt"
// gives "/srv".
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Makes a metadata change (the rename) durable; a failure here loses nothing already renamed.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileStatus fileStatus(const QString& path) {
    struct stat info {};
    // stat follows links: what counts is the file a link leads to.
    if (::stat(encodeFileName(path).constData(), &info) != 0) {
        // Only a missing name is a plain answer; other failures, such as a folder that may not be
        // searched, are reported as errors.
        if (errno == ENOENT)
            return {};
        return {FileKind::Other, {}, lastError()};
    }
    return {kindOf(info.st_mode),
            {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            {}};
}

QString resolvedPath(const QString& path) {
    const QByteArray name = encodeFileName(path);
    char resolved[PATH_MAX];
    struct stat info {};
    // stat fails on a dangling link, so such a path comes back as it was given.
    if (::stat(name.constData(), &info) == 0 && ::realpath(name.constData(), resolved))
        return decodeFileName(QByteArray(resolved));
    return path;
}

Error createNewFile(const QString& path, FileAccess access, int& descriptor, bool& nameTaken) {
    const mode_t mode = access == FileAccess::OwnerOnly ? kOwnerOnly : kEveryone;
    // O_EXCL makes the check for an existing name and the creation one step, and it does not
    // follow a link at that name.
    descriptor =
        ::open(encodeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    nameTaken = descriptor < 0 && errno == EEXIST;
    return descriptor < 0 ? lastError() : Error();
}

Error openForReading(const QString& path, int& descriptor) {
    descriptor = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? lastError() : Error();
}

Error applyAccess(const QString&, int descriptor, const QString& finalPath, FileAccess access) {
    if (access == FileAccess::OwnerOnly)
        return ::fchmod(descriptor, kOwnerOnly) == 0 ? Error() : lastError();
    struct stat existing {};
    // fchmod is not subject to the umask, so the replaced file's mode is taken over exactly. When
    // stat finds nothing, the mode from creation stays.
    if (::stat(encodeFileName(finalPath).constData(), &existing) == 0 &&
        ::fchmod(descriptor, existing.st_mode & 07777) != 0)
        return lastError();
    return {};
}

Error syncFile(int descriptor) {
    return ::fsync(descriptor) == 0 ? Error() : lastError();
}

Error closeFile(int descriptor) {
    return ::close(descriptor) == 0 ? Error() : lastError();
}

void removeFile(const QString& path) noexcept {
    ::unlink(encodeFileName(path).constData());
}

Error replaceFile(const QString& from, const QString& to) {
    const QByteArray target = encodeFileName(to);
    // rename works only within one file system, so the new file has to be made on the same one as
    // its target.
    if (::rename(encodeFileName(from).constData(), target.constData()) != 0)
        return lastError();
    syncFolder(folderOf(target));
    return {};
}

QByteArray systemFileName(const QString& path) {
    QByteArray name = encodeFileName(path);
    // Counts the zero in the array's size, so a copy made by size() is still a terminated name.
    name.append('\0');
    return name;
}

void removeSystemFileName(const char* name) noexcept {
    ::unlink(name);
}

namespace {

void (*terminationCleanup)() = nullptr;

// The signal is blocked while its handler runs, so the one raised here takes effect when the
// handler returns.
void endOnSignal(int signal) {
    if (terminationCleanup)
        terminationCleanup();
    // As the signal would have ended the process: its default action, raised again.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void onTermination(void (*cleanup)()) {
    // Set before the handlers are installed, so a signal that arrives in between already finds it.
    terminationCleanup = cleanup;
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal the caller's parent set to be ignored (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

qint64 currentProcessId() {
    return ::getpid();
}

bool processIsRunning(qint64 id) {
    // Signal 0 sends nothing and only checks the id; EPERM means that the process exists but
    // belongs to someone else.
    return ::kill(pid_t(id), 0) == 0 || errno == EPERM;
}

} // namespace r10::platform::native
