/*
 * Writes beside the target and renames at the end. The constructor clears leftovers of ended
 * processes and creates a fresh temporary; writes go through a QFile laid over a native
 * descriptor, and commit() puts the result in the target's place. The descriptor and the
 * registration slot belong to the writer until commit() or discard() gives them back, and done_
 * records that this has happened. writeFileByName and replaceWithFinishedFile take similar steps
 * for content written by file name, without a SafeFileWriter.
 */
#include "platform/SafeFileWriter.h"

#include "platform/FileName.h"
#include "platform/FileWriteError.h"
#include "platform/NativeFile.h"
#include "platform/OutputTarget.h"
#include "platform/TemporaryFiles.h"

#include <QDir>

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

namespace r10::platform {
namespace {

std::string shown(const QString& path) {
    return encodeFileName(path).toStdString();
}

// Gives "." for "a.pdf", "/" for "/a.pdf" and "/out" for "/out/a.pdf", so the root keeps its
// slash.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Temporaries of `base` in `folder` that a process left when it was killed: named
// ".BASE.<mark>-<random>.tmp" with the mark of a process that has ended. Another writer's
// temporary (a run at the same time) is left alone.
void removeTemporariesOfEndedWriters(const QString& folder, const QString& base) {
    const QString prefix = QLatin1Char('.') + base + QLatin1Char('.');
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        // With base "a.pdf" the prefix has 7 characters and ".a.pdf.p123-1x.tmp" has 18, so 18 - 7
        // - 4 = 7 are kept: "p123-1x", whose part before the dash is the mark "p123".
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        if (markedProcessHasEnded(middle.section(QLatin1Char('-'), 0, 0)))
            native::removeFile(dir.filePath(name));
    }
}

} // namespace

qint64 SafeFileWriter::CheckedFile::writeData(const char* data, qint64 length) {
    const qint64 written = QFile::writeData(data, length);
    // A result of -1 counts as a failure too, and a later write that succeeds does not reset the
    // flag.
    if (written != length)
        failed_ = true;
    return written;
}

SafeFileWriter::SafeFileWriter(const QString& target, FileAccess access)
    : target_(target), access_(access) {
    checkOutputTarget(target);
    // Links are resolved first, so that the temporary lies in the folder of the file really
    // replaced, not in the link's.
    final_ = native::resolvedPath(target);
    const QString folder = folderOf(final_);
    const QString base = final_.mid(final_.lastIndexOf(QLatin1Char('/')) + 1);
    // A hidden name beside the target: same file system, so the rename is one step.
    removeTemporariesOfEndedWriters(folder, base);
    native::Error error;
    bool nameTaken = true;
    // Only a name already in use leads to another try with a new random part; any other error ends
    // the loop at once.
    for (int attempt = 0; attempt < 100 && descriptor_ < 0 && nameTaken; ++attempt) {
        temporary_ = folder + QLatin1Char('/') + QLatin1Char('.') + base + QLatin1Char('.') +
                     processMark() + QLatin1Char('-') +
                     QString::number(QRandomGenerator::global()->generate(), 36) +
                     QStringLiteral(".tmp");
        error = native::createNewFile(temporary_, access, descriptor_, nameTaken);
    }
    if (descriptor_ >= 0)
        registration_ = registerTemporary(temporary_);
    if (descriptor_ < 0)
        throw FileWriteError("cannot write " + shown(target) + ": cannot create a file in " +
                             shown(folder) + ": " + error);
    // DontCloseHandle leaves the descriptor open when file_ closes, because commit() still needs
    // it. The destructor does not run after a throw here, so the cleanup is written out.
    if (!file_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        native::closeFile(descriptor_);
        native::removeFile(temporary_);
        unregisterTemporary(registration_);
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
    // commit() may have closed the descriptor already; -1 says so and prevents a second close of a
    // number that may be in use again.
    if (descriptor_ >= 0)
        native::closeFile(descriptor_);
    descriptor_ = -1;
    native::removeFile(temporary_);
    // Exchanging in -1 keeps a repeated call from freeing a slot that another temporary has taken
    // since.
    unregisterTemporary(std::exchange(registration_, -1));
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
    // Ends QFile's part only; the descriptor stays open for the access and sync steps.
    file_.close();
    if (const native::Error error = native::applyAccess(temporary_, descriptor_, final_, access_);
        !error.empty())
        fail(error);
    // Must come before the rename: otherwise a power cut could leave the target's name on content
    // that never reached the disk.
    if (const native::Error error = native::syncFile(descriptor_); !error.empty())
        fail(error);
    const native::Error closed = native::closeFile(descriptor_);
    descriptor_ = -1;
    if (!closed.empty())
        fail(closed);
    // The target may have changed since the constructor looked at it.
    try {
        checkOutputTarget(target_);
    } catch (const FileWriteError&) {
        discard();
        throw;
    }
    if (const native::Error error = native::replaceFile(temporary_, final_); !error.empty())
        fail(error);
    // Done only after the rename, so that a termination signal until then still finds the
    // temporary in the list.
    unregisterTemporary(std::exchange(registration_, -1));
    done_ = true;
}

void writeFileSafely(const QString& target, const QByteArray& bytes, FileAccess access) {
    SafeFileWriter writer(target, access);
    writer.write(bytes);
    writer.commit();
}

void writeFileByName(const QString& target, const std::function<void(const QString&)>& write,
                     FileAccess access) {
    // Checked before the callback, so that a refused target costs no writing;
    // replaceWithFinishedFile checks again afterwards.
    checkOutputTarget(target);
    const QString final = native::resolvedPath(target);
    const QString folder = folderOf(final);
    const QString base = final.mid(final.lastIndexOf(QLatin1Char('/')) + 1);
    removeTemporariesOfEndedWriters(folder, base);
    const QString temporary = folder + QLatin1Char('/') + QLatin1Char('.') + base +
                              QLatin1Char('.') + processMark() + QLatin1Char('-') +
                              QString::number(QRandomGenerator::global()->generate(), 36) +
                              QStringLiteral(".tmp");
    // Registered before the file exists, since the callback is what creates it.
    const int registration = registerTemporary(temporary);
    try {
        write(temporary);
        replaceWithFinishedFile(temporary, target, access);
    } catch (...) {
        native::removeFile(temporary);
        unregisterTemporary(registration);
        throw;
    }
    unregisterTemporary(registration);
}

void replaceWithFinishedFile(const QString& source, const QString& target, FileAccess access) {
    checkOutputTarget(target);
    const QString to = native::resolvedPath(target);
    int descriptor = -1;
    // Opened only to get the descriptor that applyAccess and syncFile work on; it is closed before
    // the rename. The later steps run only while error is empty, so the first failure is the one
    // reported.
    native::Error error = native::openForReading(source, descriptor);
    if (error.empty()) {
        error = native::applyAccess(source, descriptor, to, access);
        if (error.empty())
            error = native::syncFile(descriptor);
        native::closeFile(descriptor);
    }
    if (error.empty())
        error = native::replaceFile(source, to);
    if (!error.empty())
        throw FileWriteError("cannot write " + shown(target) + ": " + error +
                             " (the earlier file, if any, is unchanged)");
}

} // namespace r10::platform
