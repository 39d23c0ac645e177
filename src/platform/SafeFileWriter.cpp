#include "platform/SafeFileWriter.h"

#include "platform/FileName.h"
#include "platform/FileWriteError.h"
#include "platform/OutputTarget.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace r10::platform {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
constexpr mode_t kEveryone = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

std::string shown(const QString& path) {
    return encodeFileName(path).toStdString();
}

// The file a name stands for once links are followed; the name itself when it does not exist
// yet (a dangling link is replaced, like a missing file).
QByteArray resolvedName(const QByteArray& name) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && ::realpath(name.constData(), resolved))
        return QByteArray(resolved);
    return name;
}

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

// The permissions the finished file gets: the replaced file's for a default file that exists,
// else what open() gave it under the umask. Returns 0 or the system's error number.
int applyAccess(int fd, const QByteArray& finalName, FileAccess access) {
    if (access == FileAccess::OwnerOnly)
        return ::fchmod(fd, kOwnerOnly) == 0 ? 0 : errno;
    struct stat existing {};
    if (::stat(finalName.constData(), &existing) == 0 &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        return errno;
    return 0;
}

} // namespace

qint64 SafeFileWriter::CheckedFile::writeData(const char* data, qint64 length) {
    const qint64 written = QFile::writeData(data, length);
    if (written != length)
        failed_ = true;
    return written;
}

SafeFileWriter::SafeFileWriter(const QString& target, FileAccess access)
    : target_(target), access_(access) {
    checkOutputTarget(target);
    final_ = resolvedName(encodeFileName(target));
    const QByteArray folder = folderOf(final_);
    const QByteArray base = final_.mid(final_.lastIndexOf('/') + 1);
    // A hidden name beside the target: same file system, so the rename is one step.
    const mode_t mode = access == FileAccess::OwnerOnly ? kOwnerOnly : kEveryone;
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        temporary_ = folder + '/' + '.' + base + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        descriptor_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0)
        throw FileWriteError("cannot write " + shown(target) + ": cannot create a file in " +
                             folder.toStdString() + ": " + std::strerror(errno));
    if (!file_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ::close(descriptor_);
        ::unlink(temporary_.constData());
        throw FileWriteError("cannot write " + shown(target) + ": " +
                             file_.errorString().toStdString());
    }
}

SafeFileWriter::~SafeFileWriter() {
    if (!done_)
        discard();
}

void SafeFileWriter::write(const QByteArray& bytes) {
    if (file_.write(bytes) != bytes.size())
        fail(file_.errorString().toStdString());
}

void SafeFileWriter::discard() noexcept {
    done_ = true;
    file_.close();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    ::unlink(temporary_.constData());
}

void SafeFileWriter::fail(const std::string& reason) {
    discard();
    throw FileWriteError("cannot write " + shown(target_) + ": " + reason +
                         " (the earlier file, if any, is unchanged)");
}

void SafeFileWriter::commit() {
    if (done_)
        throw FileWriteError("cannot write " + shown(target_) + ": already finished");
    // A writer that ignored a failed write's return value is caught here.
    if (!file_.flush() || file_.failed() || file_.error() != QFileDevice::NoError) {
        const int error = errno;
        fail(file_.error() != QFileDevice::NoError ? file_.errorString().toStdString()
             : error != 0                          ? std::string(std::strerror(error))
                                                   : std::string("a write was cut short"));
    }
    file_.close();
    if (const int error = applyAccess(descriptor_, final_, access_); error != 0)
        fail(std::strerror(error));
    if (::fsync(descriptor_) != 0)
        fail(std::strerror(errno));
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0)
        fail(std::strerror(errno));
    // The target may have changed since the constructor looked at it.
    try {
        checkOutputTarget(target_);
    } catch (const FileWriteError&) {
        discard();
        throw;
    }
    if (::rename(temporary_.constData(), final_.constData()) != 0)
        fail(std::strerror(errno));
    done_ = true;
    syncFolder(folderOf(final_));
}

void writeFileSafely(const QString& target, const QByteArray& bytes, FileAccess access) {
    SafeFileWriter writer(target, access);
    writer.write(bytes);
    writer.commit();
}

void replaceWithFinishedFile(const QString& source, const QString& target, FileAccess access) {
    checkOutputTarget(target);
    const QByteArray from = encodeFileName(source);
    const QByteArray to = resolvedName(encodeFileName(target));
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError("cannot write " + shown(target) + ": " + std::strerror(errno));
    int error = applyAccess(fd, to, access);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error == 0 && ::rename(from.constData(), to.constData()) != 0)
        error = errno;
    if (error != 0)
        throw FileWriteError("cannot write " + shown(target) + ": " + std::strerror(error) +
                             " (the earlier file, if any, is unchanged)");
    syncFolder(folderOf(to));
}

} // namespace r10::platform
