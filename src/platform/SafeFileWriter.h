#pragma once

// Writing a file so that it is either replaced whole or not at all. The content goes to a new
// temporary file in the target's folder; every write, the flush to disk and the close are
// checked, and only then is the temporary renamed over the target in one step. A failure (full
// disk, no permission, a refused target, a crash or kill before commit) leaves the earlier file
// as it was; a failure that the writer sees also removes the temporary, and so does a program
// ended by a termination signal (TemporaryFiles.h); one left by a killed process is removed by
// the next writer of the same target. Two writers of the same file each rename a complete file:
// the last one wins, whole.
//
// The system's own calls are in NativeFile (POSIX rename, Windows MoveFileExW with write-through);
// the rest of the module only sees a QIODevice and commit().

#include "platform/FileAccess.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace r10::platform {

class SafeFileWriter {
public:
    // Checks the target (checkOutputTarget) and creates the temporary file. A target that is a
    // link to a regular file is written through: the link stays, the file it names is replaced.
    // Throws FileWriteError.
    explicit SafeFileWriter(const QString& target, FileAccess access = FileAccess::Default);
    // Without commit(), removes the temporary file; the target is untouched.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The temporary file, open for writing. Its write errors are remembered and reported by
    // commit(), so that a writer that ignores return values (QPdfWriter, QImage) is still caught.
    QIODevice& device() { return file_; }
    void write(const QByteArray& bytes);

    // Flushes to disk, closes and renames over the target. Throws FileWriteError and removes the
    // temporary when any step failed, now or in an earlier write.
    void commit();

    const QString& target() const { return target_; }

private:
    // QFile, except that a short or failed write is remembered: QFile reports a write cut short
    // by a full disk only through the count it returns, which QPdfWriter and QImage ignore.
    class CheckedFile : public QFile {
    public:
        bool failed() const { return failed_; }

    protected:
        qint64 writeData(const char* data, qint64 length) override;

    private:
        bool failed_ = false;
    };

    [[noreturn]] void fail(const std::string& reason);
    void discard() noexcept;

    QString target_; // as given, for messages
    QString final_;  // the file replaced, links resolved
    QString temporary_;
    int registration_ = -1; // TemporaryFiles.h
    FileAccess access_;
    int descriptor_ = -1;
    CheckedFile file_;
    bool done_ = false;
};

// Writes `bytes` to `target` through a SafeFileWriter.
void writeFileSafely(const QString& target, const QByteArray& bytes,
                     FileAccess access = FileAccess::Default);

// Writes `target` through a library that writes a file by its name (a spreadsheet library):
// `write` gets a new name beside the target, in the form of SafeFileWriter's temporaries, and
// writes the whole file there; the file then replaces the target as replaceWithFinishedFile does.
// An exception from `write` or a failed replacement removes the temporary and leaves the earlier
// file as it was. Throws FileWriteError (and whatever `write` throws).
void writeFileByName(const QString& target, const std::function<void(const QString&)>& write,
                     FileAccess access = FileAccess::Default);

// Moves a finished file `source` (in the same folder) over `target` with the same checks and
// the same single-step rename, for files another library has written (a database). `source` is
// given `access` first. On failure `source` is left for the caller to remove. Throws
// FileWriteError.
void replaceWithFinishedFile(const QString& source, const QString& target, FileAccess access);

} // namespace r10::platform
